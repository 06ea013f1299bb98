// The write loop shared by every session stream.

#include "mux-server-sessions/dispatch/session-stream.h"

namespace mux_server_sessions {

executor::Task<errors::Result<void>> SessionStream::write_all(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    auto sent = co_await write_some(bytes);
    if (!sent) co_return std::unexpected(std::move(sent.error()));
    // Without this check a write that takes nothing would leave `bytes` as it was and the loop
    // would never end.
    if (*sent == 0) {
      co_return std::unexpected(
          errors::Error("failed to write whole buffer", errors::ErrorKind::WriteZero));
    }
    // After 4 of 10 bytes, the next round offers the last 6.
    bytes = bytes.subspan(*sent);
  }
  co_return errors::Result<void>{};
}

}  // namespace mux_server_sessions
