/*
 * Creates connected descriptor pairs with close-on-exec set by the creating call itself, then
 * gives each end its own owner; a failed call leaves nothing to close.
 */
#include "pty/descriptors/pipe.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "pty/descriptors/descriptor-error.h"

namespace pty {

errors::Result<Pipe> Pipe::create() {
  int fds[2] = {-1, -1};
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return std::unexpected(descriptor_error("failed to create a pipe", errno));
  }
  // pipe2 puts the read end in fds[0] and the write end in fds[1].
  return Pipe{FileDescriptor::adopt(fds[0]), FileDescriptor::adopt(fds[1])};
}

errors::Result<std::pair<FileDescriptor, FileDescriptor>> socketpair() {
  int fds[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    return std::unexpected(descriptor_error("failed to create a socketpair", errno));
  }
  return std::pair{FileDescriptor::adopt(fds[0]), FileDescriptor::adopt(fds[1])};
}

}  // namespace pty
