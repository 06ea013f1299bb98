#pragma once

// A small handle on the controlling terminal "/dev/tty" for the recorder and
// the player: raw mode, the mode it had when opened put back by restore()
// and by the destructor, the window size, a duplicate for a reader thread,
// and writes of whole buffers. There is no fallback to standard input.
//
//   auto tty = RawTty::open();
//   if (!tty) return tty.error();
//   auto size = tty->size();
//   tty->set_raw();              // the destructor puts the saved mode back

#include <termios.h>

#include <optional>
#include <string_view>

#include "errors/error.h"
#include "pty/descriptors/file-descriptor.h"
#include "pty/system/pty-size.h"

namespace cli::unix_tty {

// The window size of the terminal on `fd`: "failed to ioctl(TIOCGWINSZ): ...".
errors::Result<pty::PtySize> window_size(int fd);
// Writes every byte, repeating interrupted writes; a write that takes
// nothing is "failed to write whole buffer".
errors::Result<void> write_all_fd(int fd, std::string_view bytes);

class RawTty {
 public:
  static errors::Result<RawTty> open();
  RawTty(RawTty&& other) noexcept;
  RawTty& operator=(RawTty&&) = delete;
  RawTty(const RawTty&) = delete;
  ~RawTty();

  errors::Result<void> set_raw();
  errors::Result<void> restore();
  errors::Result<pty::PtySize> size() const;
  // A close-on-exec duplicate of the descriptor, for a reader thread.
  errors::Result<pty::FileDescriptor> try_clone() const;
  errors::Result<void> write_all(std::string_view bytes) const;
  int fd() const { return fd_; }

 private:
  RawTty(int fd, const termios& saved) : fd_(fd), saved_(saved) {}
  int fd_;
  termios saved_;
};

}  // namespace cli::unix_tty
