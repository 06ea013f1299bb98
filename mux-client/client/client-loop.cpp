// One run of the client loop.

#include "mux-client/client/client-loop.h"

#include <poll.h>

#include <cerrno>
#include <unordered_map>

#include "codec/frame/frame.h"
#include "executor/schedule/block-on.h"
#include "logging/log.h"
#include "mux-client/client/client-errors.h"
#include "mux-client/client/unilateral.h"
#include "mux-client/log-targets.h"

namespace mux_client {

namespace {

using Clock = std::chrono::steady_clock;

// One caller waiting for a reply. The slot is held weakly, so this table does not keep alive a
// caller that gave up. After a time-out both members are empty, and the entry only marks its
// serial as issued.
struct Pending {
  std::weak_ptr<ReplySlot> reply;
  std::optional<Clock::time_point> deadline;
};

// The callers waiting for replies in one run, by serial.
class PendingReplies {
 public:
  // Gives callers an answer on the ways out of a run that do not call `fail_all` themselves, such
  // as a failed write or poll. After an explicit `fail_all` the table is empty and this does
  // nothing.
  ~PendingReplies() { fail_all(std::string(kClientWasDestroyed)); }

  void insert(std::uint64_t serial, Pending pending) { map_.emplace(serial, std::move(pending)); }
  std::optional<Pending> take(std::uint64_t serial) {
    auto it = map_.find(serial);
    if (it == map_.end()) return std::nullopt;
    Pending out = std::move(it->second);
    map_.erase(it);
    return out;
  }
  bool contains(std::uint64_t serial) const { return map_.contains(serial); }

  void fail_all(const std::string& reason) {
    if (map_.empty()) return;
    logging::trace(kClientLogTarget, "failing all promises: {}", reason);
    // The table is emptied before any promise is answered, so a second call finds nothing left to
    // fail.
    auto entries = std::exchange(map_, {});
    for (auto& [serial, pending] : entries) {
      if (auto slot = pending.reply.lock()) slot->promise.result(errors::fail(reason));
    }
  }

  // Answers the callers whose deadline passed with "Timeout"; their entry
  // stays so that the late reply finds its serial and is dropped.
  void expire(Clock::time_point now) {
    for (auto& [serial, pending] : map_) {
      if (pending.deadline && *pending.deadline <= now) {
        if (auto slot = pending.reply.lock()) slot->promise.result(std::unexpected(timeout_error()));
        // With the slot gone, a late reply takes the "caller gone" path. With the deadline gone,
        // the entry is neither expired again nor counted in the poll timeout.
        pending.reply.reset();
        pending.deadline.reset();
      }
    }
  }
  int poll_timeout_ms(Clock::time_point now) const {
    std::optional<Clock::time_point> nearest;
    for (const auto& [serial, pending] : map_) {
      if (pending.deadline && (!nearest || *pending.deadline < *nearest)) nearest = pending.deadline;
    }
    // Without a deadline, -1 lets `poll` wait until a descriptor is ready.
    if (!nearest) return -1;
    // Rounds up: with 0.4 ms left the result is 1, where 0 would make the loop spin until the
    // deadline. An overdue deadline gives 0, and the cap of a minute keeps the value within `int`;
    // the loop then simply computes the rest anew.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*nearest - now).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
  }

 private:
  std::unordered_map<std::uint64_t, Pending> map_;
};

std::string chain_text(const errors::Error& error) { return error.to_string(); }

}  // namespace

// Decodes in two steps, the raw frame and then its body, so that a push nobody will act on can be
// dropped in between. If the run must end, `ended` goes to the supervisor and `callers_text` to
// the waiting callers, and the two may differ.
FrameRead read_frame(TransportStream& stream, std::uint64_t next_serial,
                     std::optional<mux::DomainId> local_domain_id) {
  FrameRead out;
  auto failed = [&](errors::Error error) {
    // The text is taken before the error is moved from, and includes the prefix that the error
    // itself gets as a context below.
    out.callers_text = "Error while decoding response pdu: " + chain_text(error);
    logging::error(kClientLogTarget, "{}", out.callers_text);
    out.ended = std::move(error).add_context("Error while decoding response pdu");
    return std::move(out);
  };
  auto frame = executor::block_on(codec::decode_raw_async(stream, next_serial));
  if (!frame) return failed(std::move(frame.error()).add_context("decoding a PDU"));
  // Without a local domain nothing acts on what the server pushes unasked:
  // its body (the output of a pane a cli call just wrote to) is not even
  // decompressed.
  if (frame->serial == 0 && !local_domain_id) {
    logging::trace(kClientLogTarget, "no local domain: unilateral PDU ident {} not processed",
                   frame->ident);
    return out;
  }
  auto pdu = codec::Pdu::decode_body(frame->ident, frame->body, frame->is_compressed);
  if (!pdu) return failed(std::move(pdu.error()));
  codec::DecodedPdu decoded{frame->serial, std::move(*pdu)};
  logging::debug(kClientLogTarget, "decoded serial {} {}", decoded.serial, decoded.pdu.pdu_name());
  if (decoded.serial == 0) {
    auto handled = process_unilateral(local_domain_id, std::move(decoded));
    if (!handled) {
      errors::Error error =
          std::move(handled.error()).add_context("processing unilateral PDU from server");
      logging::error(kClientLogTarget, "process_unilateral: {}", error.to_string());
      // Callers see only that the client is gone, while the supervisor judges by `ended`, which
      // keeps the real cause.
      out.callers_text = std::string(kClientWasDestroyed);
      out.ended = std::move(error);
    }
    return out;
  }
  out.reply = std::move(decoded);
  return out;
}

// Each pass writes the queued requests, expires deadlines, waits for input and reads at most one
// frame. The stream is moved out of the connection and closes with the run, so a further run needs
// a new `connect`. Serials and waiting callers belong to a single run.
errors::Error client_thread(ClientConnection& connection,
                            std::optional<mux::DomainId> local_domain_id, RequestQueue& requests) {
  PendingReplies pending;
  std::uint64_t next_serial = 1;
  std::unique_ptr<TransportStream> stream = std::move(connection.stream);
  if (!stream) return errors::Error("the connection has no stream");

  for (;;) {
    // Waiting requests are always served before the next read.
    while (auto request = requests.try_pop()) {
      const std::uint64_t serial = next_serial++;
      // Entered before the write, so that a failed write still answers this caller, through the
      // destructor of `pending`.
      pending.insert(serial, Pending{request->reply, request->deadline});
      auto written = executor::block_on(request->pdu.encode_async(*stream, serial));
      if (!written) {
        return std::move(written.error()).add_context("encoding a PDU to send to the server");
      }
    }
    // Tested only once the queue is empty: requests queued before the senders closed are still
    // written, but their replies are not awaited.
    if (requests.senders_closed()) return client_was_destroyed();

    const auto now = Clock::now();
    pending.expire(now);
    // Input the stream has already buffered does not show on the descriptor, so polling now could
    // wait while a frame is at hand.
    if (!stream->has_buffered_input()) {
      pollfd fds[2] = {{requests.wake_fd(), POLLIN, 0}, {stream->poll_fd(), POLLIN, 0}};
      const int ready = ::poll(fds, 2, pending.poll_timeout_ms(now));
      if (ready < 0 && errno != EINTR) return errors::system_error("poll", errno);
      if (fds[0].revents != 0) requests.drain_wakeups();
      // A time-out, an interrupted poll or a bare wake-up goes back to the top, where deadlines
      // are checked and new requests sent.
      if (ready <= 0 || fds[1].revents == 0) continue;
      // A request that arrived meanwhile goes first.
      if (fds[0].revents != 0) continue;
      // The stream decides whether a readable descriptor really brought input. `read_frame`
      // blocks, and starting it too early would hold up requests and deadlines.
      if (!stream->has_data_after_poll()) continue;
    }

    FrameRead frame = read_frame(*stream, next_serial, local_domain_id);
    if (frame.ended) {
      pending.fail_all(frame.callers_text);
      return std::move(*frame.ended);
    }
    if (!frame.reply) continue;
    auto& decoded = frame.reply;
    // Taking the entry removes it, so each serial can be answered once.
    if (auto waiting = pending.take(decoded->serial)) {
      if (auto slot = waiting->reply.lock()) {
        slot->promise.result(std::move(decoded->pdu));
      } else {
        // The caller stopped waiting (a time-out, a dropped task): the
        // connection itself is fine.
        logging::debug(kClientLogTarget, "dropping reply for serial {}: caller gone",
                       decoded->serial);
      }
      continue;
    }
    // A second reply to serial 2, for example, finds no entry and ends the run: replies can no
    // longer be matched to callers with confidence.
    const std::string text =
        fmt::format("got serial {} without a corresponding promise", decoded->serial);
    pending.fail_all(text);
    return errors::Error(text);
  }
}

}  // namespace mux_client
