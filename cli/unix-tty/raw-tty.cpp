/*
 * Opens the controlling terminal, switches it to raw mode and puts the old mode back. open() saves
 * the mode before anything changes it, and restore() and the destructor both apply that copy, so
 * calling restore() early is harmless. The object owns its descriptor.
 */
#include "cli/unix-tty/raw-tty.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace cli::unix_tty {

errors::Result<pty::PtySize> window_size(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) {
    return errors::failf("failed to ioctl(TIOCGWINSZ): {}", std::strerror(errno));
  }
  return pty::PtySize{ws.ws_row, ws.ws_col, ws.ws_xpixel, ws.ws_ypixel};
}

errors::Result<void> write_all_fd(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errors::fail(std::strerror(errno));
    }
    if (n == 0) return errors::fail("failed to write whole buffer");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

errors::Result<RawTty> RawTty::open() {
  // O_NOCTTY keeps the open from changing which terminal controls the process.
  const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::unexpected(errors::system_error("opening /dev/tty", errno));
  termios saved{};
  if (::tcgetattr(fd, &saved) != 0) {
    // close() may overwrite errno, so it is saved first.
    const int errnum = errno;
    ::close(fd);
    return std::unexpected(errors::system_error("get_termios failed", errnum));
  }
  return RawTty(fd, saved);
}

// The source is left with -1, which makes its destructor skip both the mode reset and the close.
RawTty::RawTty(RawTty&& other) noexcept : fd_(std::exchange(other.fd_, -1)), saved_(other.saved_) {}

RawTty::~RawTty() {
  if (fd_ < 0) return;
  ::tcsetattr(fd_, TCSAFLUSH, &saved_);
  ::close(fd_);
}

errors::Result<void> RawTty::set_raw() {
  termios mode{};
  if (::tcgetattr(fd_, &mode) != 0) return std::unexpected(errors::system_error("get_termios failed", errno));
  ::cfmakeraw(&mode);
  // TCSAFLUSH waits for pending output and discards input not yet read, so keys typed before the
  // switch are lost.
  if (::tcsetattr(fd_, TCSAFLUSH, &mode) != 0) {
    return std::unexpected(errors::system_error("set_termios failed", errno));
  }
  return {};
}

errors::Result<void> RawTty::restore() {
  if (::tcsetattr(fd_, TCSAFLUSH, &saved_) != 0) {
    return std::unexpected(errors::system_error("set_termios failed", errno));
  }
  return {};
}

errors::Result<pty::PtySize> RawTty::size() const { return window_size(fd_); }

errors::Result<pty::FileDescriptor> RawTty::try_clone() const {
  return pty::FileDescriptor::dup(fd_);
}

errors::Result<void> RawTty::write_all(std::string_view bytes) const {
  return write_all_fd(fd_, bytes);
}

}  // namespace cli::unix_tty
