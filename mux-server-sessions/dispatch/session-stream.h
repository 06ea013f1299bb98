#pragma once

// The stream a session runs over: an AsyncStream on a socket (plain, or TLS
// above it). The connection loop waits for the socket's readiness between
// frames, so a stream that holds bytes above the socket (records a TLS layer
// has already decrypted) says so, and the loop reads them without waiting.

#include <cstdint>
#include <span>

#include "codec/stream/async-stream.h"
#include "errors/error.h"

namespace mux_server_sessions {

class SessionStream : public codec::AsyncStream {
 public:
  // The socket beneath: watched for readability, shut down on overflow.
  virtual int fd() const = 0;
  // Whether a read would return bytes without the socket becoming readable.
  virtual bool has_buffered() const { return false; }

  // Writes every byte; "failed to write whole buffer" when a write takes none.
  executor::Task<errors::Result<void>> write_all(std::span<const std::uint8_t> bytes);
};

}  // namespace mux_server_sessions
