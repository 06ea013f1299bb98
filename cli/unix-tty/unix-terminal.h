#pragma once

// The full handle on the controlling terminal "/dev/tty" that imgcat uses:
// raw and cooked mode (raw also turns on bracketed paste, mouse reports and
// the xterm key-modifier mode, as the capabilities allow), output gathered in
// a 4096-byte buffer, surface changes rendered through the terminfo
// renderer, input decoded into events, window-size changes caught through
// SIGWINCH, and the channels the terminal probe borrows. The destructor puts
// every mode back on every way out.
//
//   auto terminal = UnixTerminal::create(caps);
//   terminal->set_raw_mode();
//   auto version = terminal->probe_capabilities().xt_version();

#include <termios.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/unix-tty/terminal-prober.h"
#include "errors/error.h"
#include "pty/system/pty-size.h"
#include "surface/change/change.h"
#include "vantile/error/chained-error.h"
#include "vantile/input/input-event.h"
#include "vantile/input/input-parser.h"
#include "vantile/render/terminfo-renderer.h"
#include "vantile/terminfo/capabilities.h"

namespace cli::unix_tty {

// Bytes for a descriptor, gathered until 4096 would overflow; a write of
// 4096 bytes or more goes straight through after what is buffered.
class OutputBuffer final : public ProbeWriter {
 public:
  static constexpr std::size_t kCapacity = 4096;
  explicit OutputBuffer(int fd) : fd_(fd) {}
  // How many bytes were taken (all of them unless a direct write was short).
  errors::Result<std::size_t> write(std::string_view bytes);
  errors::Result<void> write_all(std::string_view bytes) override;
  // Writes out the buffer, then waits for the terminal to take it (tcdrain).
  errors::Result<void> flush() override;
  const std::string& buffered() const { return buffer_; }
  int fd() const { return fd_; }

 private:
  int fd_;
  std::string buffer_;
};

class UnixTerminal {
 public:
  static errors::Result<std::unique_ptr<UnixTerminal>> create(vantile::Capabilities capabilities);
  ~UnixTerminal();
  UnixTerminal(const UnixTerminal&) = delete;
  UnixTerminal& operator=(const UnixTerminal&) = delete;

  errors::Result<void> set_raw_mode();
  errors::Result<void> set_cooked_mode();
  // The next event; nothing when none came within `wait` (absent: no limit).
  errors::Result<std::optional<vantile::InputEvent>> poll_input(
      std::optional<std::chrono::nanoseconds> wait);
  errors::Result<void> write(std::string_view bytes);
  errors::Result<void> flush() { return output_.flush(); }
  errors::Result<void> render(std::span<const surface::Change> changes);
  TerminalProber probe_capabilities() { return TerminalProber(read_fd_, output_); }
  errors::Result<pty::PtySize> window_size() const;

  const OutputBuffer& output() const { return output_; }

 private:
  UnixTerminal(int read_fd, int write_fd, const termios& saved, vantile::Capabilities capabilities);
  errors::Result<std::optional<vantile::InputEvent>> resize_check();

  int read_fd_;
  OutputBuffer output_;
  termios saved_;
  vantile::Capabilities capabilities_;
  vantile::TerminfoRenderer renderer_;
  vantile::InputParser parser_;
  std::deque<vantile::InputEvent> queue_;
  int resize_read_ = -1;
  int resize_write_ = -1;
};

}  // namespace cli::unix_tty
