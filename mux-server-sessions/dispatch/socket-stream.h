#pragma once

// A session stream over a connected socket in non-blocking mode: a read or
// write that would block suspends the task until the sessions' reactor sees
// the socket ready. Owns the descriptor; closing it forgets its wakers
// first. A peer that reset the connection reads as the end of the stream and
// writes as a broken pipe, as a peer that closed cleanly does.

#include <span>
#include <utility>

#include "errors/error.h"
#include "mux-server-sessions/dispatch/session-stream.h"
#include "pty/descriptors/file-descriptor.h"

namespace mux_server_sessions {

class SocketStream final : public SessionStream {
 public:
  // Puts the socket in non-blocking mode.
  static errors::Result<SocketStream> adopt(pty::FileDescriptor fd);
  SocketStream(SocketStream&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  SocketStream& operator=(SocketStream&&) = delete;
  ~SocketStream() override;

  executor::Task<errors::Result<std::size_t>> read_some(std::span<std::uint8_t> buffer) override;
  executor::Task<errors::Result<std::size_t>> write_some(
      std::span<const std::uint8_t> bytes) override;
  int fd() const override { return fd_; }

 private:
  explicit SocketStream(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace mux_server_sessions
