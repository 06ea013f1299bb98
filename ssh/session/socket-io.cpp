#include "ssh/session/socket-io.h"

#include <errno.h>
#include <poll.h>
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

pty::IoResult send_within(int fd, std::string_view bytes, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    auto n = send_nosignal(fd, bytes.substr(sent));
    if (n) {
      sent += *n;
      continue;
    }
    if (!would_block(n.error())) return sent > 0 ? pty::IoResult(sent) : n;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd entry{fd, POLLOUT, 0};
    (void)::poll(&entry, 1, static_cast<int>(left.count()));
  }
  return sent;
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
