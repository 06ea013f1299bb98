#include "ssh/session/socket-io.h"

#include <errno.h>
#include <sys/socket.h>

namespace ssh {

pty::IoResult send_nosignal(int fd, std::string_view bytes) {
  const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  if (n < 0) return std::unexpected(pty::IoError::from_errno(errno));
  return static_cast<std::size_t>(n);
}

}  // namespace ssh
