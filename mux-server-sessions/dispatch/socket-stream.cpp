// Non-blocking socket reads and writes that wait on the sessions' reactor.

#include "mux-server-sessions/dispatch/socket-stream.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "mux-server-sessions/dispatch/reactor.h"

namespace mux_server_sessions {

errors::Result<SocketStream> SocketStream::adopt(pty::FileDescriptor fd) {
  if (auto made = fd.set_non_blocking(true); !made) {
    return std::unexpected(std::move(made.error()).add_context("registering the client stream"));
  }
  // Released only after the mode is set; on the failure path above, `fd` still owns the
  // descriptor.
  return SocketStream(std::move(fd).release());
}

SocketStream::~SocketStream() {
  // A moved-from stream holds -1 and has nothing to close.
  if (fd_ < 0) return;
  // Once closed, the number can be given to a new descriptor, and forgetting it then would drop
  // the new owner's wakers.
  sessions_reactor().forget(fd_);
  ::close(fd_);
}

executor::Task<errors::Result<std::size_t>> SocketStream::read_some(
    std::span<std::uint8_t> buffer) {
  for (;;) {
    const ssize_t got = ::recv(fd_, buffer.data(), buffer.size(), 0);
    if (got >= 0) co_return static_cast<std::size_t>(got);
    const int err = errno;
    if (err == EINTR) continue;
    if (err == EAGAIN || err == EWOULDBLOCK) {
      // A wake is only a hint: the loop calls recv again, and suspends again if there is still
      // nothing to read.
      co_await sessions_reactor().ready(fd_, POLLIN);
      continue;
    }
    // A reset is a peer that went away, like a clean close.
    if (err == ECONNRESET) co_return std::size_t{0};
    co_return std::unexpected(errors::system_error("reading from the client", err));
  }
}

executor::Task<errors::Result<std::size_t>> SocketStream::write_some(
    std::span<const std::uint8_t> bytes) {
  for (;;) {
    // Without MSG_NOSIGNAL, writing to a peer that is gone raises SIGPIPE, which ends the process
    // by default; with it the call just fails with EPIPE.
    const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent >= 0) co_return static_cast<std::size_t>(sent);
    const int err = errno;
    if (err == EINTR) continue;
    if (err == EAGAIN || err == EWOULDBLOCK) {
      co_await sessions_reactor().ready(fd_, POLLOUT);
      continue;
    }
    co_return std::unexpected(
        errors::system_error("writing to the client", err == ECONNRESET ? EPIPE : err));
  }
}

}  // namespace mux_server_sessions
