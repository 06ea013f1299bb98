#pragma once

// A TerminalDevice over a real tty: raw and cooked mode through termios,
// the size through the window-size ioctl, input through the input parser and
// output through a ChangeRenderer (a TerminfoRenderer for the terminal the
// environment describes, unless another is given).

#include <termios.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "vantile/input/input-parser.h"
#include "vantile/render/change-renderer.h"
#include "vantile/tty/terminal-device.h"

namespace vantile {

class TtyTerminal final : public TerminalDevice {
 public:
  // Over `read_fd` and `write_fd` (often one tty), which stay the caller's.
  // Fails when `read_fd` is no terminal.
  static ToolkitResult<std::unique_ptr<TtyTerminal>> open(
      int read_fd, int write_fd, std::unique_ptr<ChangeRenderer> renderer = nullptr);
  // Over the process's controlling terminal (/dev/tty), closed with the object.
  static ToolkitResult<std::unique_ptr<TtyTerminal>> open_controlling_tty();

  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;
  // Leaves the alternate screen and restores the mode the tty had when opened.
  ~TtyTerminal() override;

  ToolkitResult<void> set_raw_mode() override;
  ToolkitResult<void> set_cooked_mode() override;
  ToolkitResult<void> enter_alternate_screen() override;
  ToolkitResult<void> exit_alternate_screen() override;
  // A tty that reports 0 rows or columns (a pseudo-terminal nobody sized)
  // counts as 24 rows or 80 columns.
  ToolkitResult<ScreenSize> get_screen_size() override;
  CapabilityProbe* probe_capabilities() override { return nullptr; }
  ToolkitResult<void> set_screen_size(ScreenSize size) override;
  // Writes the changes at once (what was rendered before a failing change
  // included); nothing waits for flush.
  ToolkitResult<void> render(std::span<const surface::Change> changes) override;
  ToolkitResult<void> flush() override;
  // Control letters arrive as the upper-case Char with CTRL (Ctrl-a as
  // Char 'A'), which is what the line editor's key table expects. Fails with
  // an unexpected end of file when the tty is closed.
  ToolkitResult<std::optional<InputEvent>> poll_input(
      std::optional<std::chrono::milliseconds> wait) override;
  TerminalWaker waker() override;

 private:
  struct WakePipe;
  class Target;

  TtyTerminal(int read_fd, int write_fd, bool owns_fd, const termios& saved,
              std::shared_ptr<WakePipe> wake, std::unique_ptr<ChangeRenderer> renderer);

  ToolkitResult<void> write_all(std::string_view bytes);
  ToolkitResult<bool> read_input();  // true when events were queued
  std::optional<InputEvent> take_event();

  int read_fd_;
  int write_fd_;
  bool owns_fd_;
  termios saved_;
  bool raw_ = false;
  bool alternate_screen_ = false;
  std::shared_ptr<WakePipe> wake_;
  std::unique_ptr<ChangeRenderer> renderer_;
  InputParser parser_;
  std::deque<InputEvent> queue_;
};

}  // namespace vantile
