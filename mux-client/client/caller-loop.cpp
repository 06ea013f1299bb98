// A call's write and its wait for the reply, on the caller's thread.

#include "mux-client/client/caller-loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "executor/schedule/block-on.h"
#include "logging/log.h"
#include "mux-client/client/client-errors.h"
#include "mux-client/client/client-loop.h"
#include "mux-client/log-targets.h"

namespace mux_client {

CallerLoop::CallerLoop(std::optional<mux::DomainId> local_domain_id,
                       std::unique_ptr<TransportStream> stream)
    : local_domain_id_(local_domain_id), stream_(std::move(stream)) {}

// Runs with the mutex held by call(). The empty stream_ is what marks the run as over, and later
// calls test for it before writing.
errors::Error CallerLoop::end(errors::Error error) {
  logging::debug(kClientLogTarget, "client loop ended: {}", error.to_string());
  stream_.reset();
  return error;
}

errors::Result<codec::Pdu> CallerLoop::call(codec::Pdu pdu,
                                            std::optional<Clock::time_point> deadline) {
  std::lock_guard lock(mutex_);
  if (!stream_) return std::unexpected(client_was_destroyed());
  const std::uint64_t serial = next_serial_++;
  // A failed write may leave part of a frame sent, so the stream is given up; the detailed error
  // goes to the debug log only.
  if (auto written = executor::block_on(pdu.encode_async(*stream_, serial)); !written) {
    (void)end(std::move(written.error()).add_context("encoding a PDU to send to the server"));
    return std::unexpected(client_was_destroyed());
  }
  for (;;) {
    // Waited for before the read, as in the threaded loop: a reply may take
    // longer than the socket's read time-out.
    if (!stream_->has_buffered_input()) {
      int timeout = -1;
      if (deadline) {
        // Rounded up so that 0.4 ms left waits 1 ms instead of spinning on zero time-outs. A
        // deadline already past gives 0, and one 90 s away is waited for in slices of at most 60
        // s.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
        timeout = static_cast<int>(std::clamp<long long>(left, 0, 60'000));
      }
      pollfd fd{stream_->poll_fd(), POLLIN, 0};
      const int ready = ::poll(&fd, 1, timeout);
      if (ready < 0 && errno != EINTR) {
        (void)end(errors::system_error("poll", errno));
        return std::unexpected(client_was_destroyed());
      }
      // The clock is checked too, because a capped slice can run out before the deadline does.
      if (ready == 0 && deadline && Clock::now() >= *deadline) {
        // The stream stays open after a time-out, so a later call may meet this reply and must
        // recognise its serial.
        abandoned_.insert(serial);
        return std::unexpected(timeout_error());
      }
      // An interrupted poll, an expired slice or a wake-up without data goes round again with the
      // time-out worked out afresh.
      if (ready <= 0 || !stream_->has_data_after_poll()) continue;
    }
    FrameRead frame = read_frame(*stream_, next_serial_, local_domain_id_);
    if (frame.ended) {
      (void)end(std::move(*frame.ended));
      return errors::fail(frame.callers_text);
    }
    if (!frame.reply) continue;
    if (frame.reply->serial == serial) return std::move(frame.reply->pdu);
    // If call 5 timed out, call 6 drops reply 5 here and reads on. Erasing the serial means a
    // second reply 5 would count as unknown and end the run.
    if (abandoned_.erase(frame.reply->serial) > 0) {
      logging::debug(kClientLogTarget, "dropping reply for serial {}: caller gone",
                     frame.reply->serial);
      continue;
    }
    const std::string text =
        fmt::format("got serial {} without a corresponding promise", frame.reply->serial);
    (void)end(errors::Error(text));
    return errors::fail(text);
  }
}

}  // namespace mux_client
