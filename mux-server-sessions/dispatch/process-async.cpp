// The connection loop: the race of the outbound queue against the socket's
// readability, polled queue first, and what each outcome does.

#include "mux-server-sessions/dispatch/process-async.h"

#include <atomic>
#include <coroutine>
#include <memory>

#include "codec/frame/frame.h"
#include "codec/stream/buffered-stream.h"
#include "executor/task/task-core.h"
#include "logging/log.h"
#include "mux-server-sessions/dispatch/notification-pdu.h"
#include "mux-server-sessions/log-targets.h"
#include "mux-server-sessions/sessionhandler/session-handler.h"
#include "mux/registry/mux.h"

namespace mux_server_sessions {

namespace {

errors::Error overflow_error(std::size_t queued, std::size_t limit) {
  return errors::Error(fmt::format(
      "the client reads too slowly: {} bytes would wait for it, more than the limit of {}",
      queued, limit));
}

// Replies and pushes queued together go out in writes of up to this size.
constexpr std::size_t kCoalescedWriteBytes = std::size_t{64} << 10;

// Items a session handles in a row before it lets the queue's other tasks run.
constexpr std::size_t kTurnsBetweenYields = 64;

// Puts the running task at the back of its queue: the tasks queued before
// it run first.
struct YieldToQueuedTasks {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> at) const {
    executor::waker_for_suspension(at).wake();
  }
  void await_resume() const noexcept {}
};

struct Loop {
  SessionStream& stream;
  SessionQueue& queue;
  SessionHandler& handler;
  std::size_t limit;

  std::optional<errors::Error> overflowed() const {
    if (auto queued = queue.overflow()) return overflow_error(*queued, limit);
    return std::nullopt;
  }

  executor::Task<errors::Result<void>> run() {
    codec::BufferedStream reader(stream);
    for (std::size_t turn = 1;; ++turn) {
      // An item that is handled without waiting resumes this loop from
      // within its last write, one frame deeper each time where the
      // compiler makes no tail call of the resumption: a long run of them
      // (a flood of notifications) overflowed the stack. A turn through the
      // queue now and then starts afresh and lets other sessions' work run.
      if (turn % kTurnsBetweenYields == 0) co_await YieldToQueuedTasks{};
      // Input already above the socket never makes it readable again.
      const bool holding_input = reader.buffered_read() > 0 || stream.has_buffered();
      // Not a conditional expression around co_await (see run_session).
      std::optional<SessionItem> taken;
      if (holding_input) {
        taken.emplace(queue.take_now());
      } else {
        taken.emplace(co_await queue.next());
      }
      SessionItem item = std::move(*taken);
      if (auto error = overflowed()) co_return std::unexpected(std::move(*error));

      if (std::holds_alternative<SessionItem::Readable>(item.value)) {
        auto frame = co_await codec::decode_raw_async(reader, std::nullopt, codec::kMaxRequestBody);
        if (!frame) {
          if (auto error = overflowed()) co_return std::unexpected(std::move(*error));
          if (frame.error().kind() == errors::ErrorKind::UnexpectedEof) {
            co_return errors::Result<void>{};
          }
          co_return std::unexpected(std::move(frame.error())
                                        .add_context("decoding a PDU")
                                        .add_context("reading Pdu from client"));
        }
        // The whole frame is read: a body that cannot be decoded is refused
        // and the stream goes on with the next frame.
        auto pdu = codec::Pdu::decode_body(frame->ident, frame->body, frame->is_compressed,
                                           codec::kMaxRequestBody);
        if (pdu) {
          handler.process_one(codec::DecodedPdu{frame->serial, std::move(*pdu)});
        } else {
          handler.refuse(frame->serial, std::move(pdu.error()));
        }
        // A request handed to a task is answered once that task, queued
        // behind this loop on the same queue, has run. Letting it run first
        // sends the reply before the loop asks the readiness thread to
        // watch the socket, instead of after a round through it. A
        // compressed or long body may have decoded to a large request: it
        // is handled, and let go, before the next one is decoded, so that a
        // client's requests in waiting never add up.
        const bool large = frame->is_compressed || frame->body.size() > kCoalescedWriteBytes;
        if (large || (!queue.has_item() && reader.buffered_read() == 0 && !stream.has_buffered())) {
          co_await YieldToQueuedTasks{};
        }
        continue;
      }

      if (auto* write = std::get_if<SessionItem::WritePdu>(&item.value)) {
        queue.take_following_frames(write->frame, kCoalescedWriteBytes);
        auto written = co_await stream.write_all(write->frame);
        if (!written) {
          if (auto error = overflowed()) co_return std::unexpected(std::move(*error));
          if (written.error().kind() == errors::ErrorKind::BrokenPipe) {
            co_return errors::Result<void>{};
          }
          co_return std::unexpected(
              std::move(written.error()).add_context("encoding PDU to client"));
        }
        continue;
      }

      const mux::MuxNotification& notification =
          std::get<SessionItem::Notification>(item.value).notification;
      if (auto* output = notification.get<mux::MuxNotification::PaneOutput>()) {
        handler.schedule_pane_push(output->pane_id);
        continue;
      }
      if (auto* alert = notification.get<mux::MuxNotification::Alert>()) {
        {
          SharedPushState state = handler.per_pane(alert->pane_id);
          std::lock_guard lock(state->mutex);
          state->pending_alerts.push_back(alert->alert);
        }
        handler.schedule_pane_push(alert->pane_id);
        continue;
      }
      std::optional<codec::Pdu> pdu;
      if (auto mux = mux::Mux::try_get()) pdu = notification_pdu(notification, *mux);
      if (!pdu) continue;
      auto frame = frame_pdu(*pdu, 0);
      if (!frame) co_return std::unexpected(std::move(frame.error()));
      // Unlike a reply's, a failed notification write is not excused as a
      // client that left.
      auto written = co_await stream.write_all(*frame);
      if (!written) {
        if (auto error = overflowed()) co_return std::unexpected(std::move(*error));
        co_return std::unexpected(std::move(written.error()));
      }
    }
  }
};

}  // namespace

executor::Task<errors::Result<void>> process_async(std::unique_ptr<SessionStream> stream,
                                                   SessionOptions options) {
  logging::trace(kDispatchLogTarget, "process_async called");
  auto queue = std::make_shared<SessionQueue>(stream->fd(), options.max_queued_bytes);
  errors::Result<void> result;
  {
    SessionHandler handler{PduSender(queue)};
    mux::Mux::get()->subscribe([queue](mux::MuxNotification notification) {
      return queue->push_notification(notification);
    });
    Loop loop{*stream, *queue, handler, options.max_queued_bytes};
    result = co_await loop.run();
  }
  // Before the stream closes: no producer may shut down a reused descriptor.
  queue->close();
  co_return result;
}

namespace {
std::atomic<std::size_t> live_session_count{0};
}  // namespace

std::size_t live_sessions() { return live_session_count.load(); }

executor::Task<void> run_session(pty::FileDescriptor connection, SessionOptions options) {
  ++live_session_count;
  auto stream = SocketStream::adopt(std::move(connection));
  // Not a conditional expression around co_await: g++ 12 destroys its
  // temporaries too early there.
  std::optional<errors::Error> failure;
  if (!stream) {
    failure = std::move(stream.error());
  } else {
    errors::Result<void> result =
        co_await process_async(std::make_unique<SocketStream>(std::move(*stream)), options);
    if (!result) failure = std::move(result.error());
  }
  if (failure) logging::error(kLocalLogTarget, "{}", failure->to_string());
  --live_session_count;
}

}  // namespace mux_server_sessions
