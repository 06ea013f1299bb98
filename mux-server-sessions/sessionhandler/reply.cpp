// The single exit of every request.

#include "mux-server-sessions/sessionhandler/reply.h"

#include "logging/log.h"
#include "mux-server-sessions/log-targets.h"

namespace mux_server_sessions {

// Turns the outcome of a request into one queued unit that bears the request's serial, so the
// client can pair the two. Errors become an ErrorResponse whose text comes from error_reason.
std::string error_reason(const errors::Error& error) { return "Error: " + error.to_string(); }

namespace {

// Picks the largest unit that gives at least 1: 999 stays "999ns", 1,500 becomes "1.5µs" and
// 2,500,000 becomes "2.5ms".
std::string duration_text(std::chrono::steady_clock::duration elapsed) {
  using namespace std::chrono;
  const auto ns = duration_cast<nanoseconds>(elapsed).count();
  if (ns >= 1'000'000'000) return fmt::format("{}s", static_cast<double>(ns) / 1e9);
  if (ns >= 1'000'000) return fmt::format("{}ms", static_cast<double>(ns) / 1e6);
  if (ns >= 1'000) return fmt::format("{}µs", static_cast<double>(ns) / 1e3);
  return fmt::format("{}ns", ns);
}

}  // namespace

void send_response(ReplyContext context, errors::Result<codec::Pdu> result) {
  codec::Pdu reply = result ? std::move(*result)
                            : codec::Pdu(codec::ErrorResponse{error_reason(result.error())});
  // Checked first so that the clock is read and the text formatted only when tracing is on.
  if (logging::enabled(logging::Level::Trace, kSessionHandlerLogTarget)) {
    logging::trace(kSessionHandlerLogTarget, "{} processing time {}", context.serial,
                   duration_text(std::chrono::steady_clock::now() - context.started));
  }
  (void)context.sender(codec::DecodedPdu{context.serial, std::move(reply)});
}

}  // namespace mux_server_sessions
