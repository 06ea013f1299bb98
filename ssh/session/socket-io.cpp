#include "ssh/session/socket-io.h"

#include <errno.h>
#include <sys/socket.h>

#include <algorithm>

namespace ssh {

bool would_block(const pty::IoError& error) {
  return error.os_error == EAGAIN || error.os_error == EWOULDBLOCK || error.os_error == EINTR;
}

pty::IoResult send_nosignal(int fd, std::string_view bytes) {
  const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  if (n < 0) return std::unexpected(pty::IoError::from_errno(errno));
  return static_cast<std::size_t>(n);
}

pty::IoResult peek_waiting(int fd, std::span<char> buffer) {
  for (;;) {
    const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), MSG_PEEK | MSG_DONTWAIT);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return std::unexpected(pty::IoError::from_errno(errno));
  }
}

bool peer_gone(int fd) {
  char byte = 0;
  auto peeked = peek_waiting(fd, {&byte, 1});
  if (peeked) return *peeked == 0;
  return !would_block(peeked.error());
}

pty::IoResult take_waiting(int fd, std::size_t count, std::span<char> scratch) {
  std::size_t taken = 0;
  while (taken < count) {
    const std::size_t want = std::min(count - taken, scratch.size());
    const ssize_t n = ::recv(fd, scratch.data(), want, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(pty::IoError::from_errno(errno));
    // Seen bytes cannot vanish while this thread alone reads the socket.
    if (n == 0) return std::unexpected(pty::IoError{0, "the peeked bytes are gone"});
    taken += static_cast<std::size_t>(n);
  }
  return taken;
}

}  // namespace ssh
