#pragma once

// The toolkit's interface to a terminal that it draws on and reads from. The
// in-process terminal panes, the SSH prompts and a real tty (tty_terminal.h)
// implement it; the line editor uses it.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <utility>

#include "surface/change/change.h"
#include "vantile/error/toolkit-error.h"
#include "vantile/input/input-event.h"

namespace vantile {

struct ScreenSize {
  std::size_t rows = 0;
  std::size_t cols = 0;
  std::size_t xpixel = 0;
  std::size_t ypixel = 0;

  friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// A way to ask the terminal itself what it is (versions, device
// attributes). No terminal offers one yet.
class CapabilityProbe {
 public:
  virtual ~CapabilityProbe() = default;
};

// Wakes a poll_input that waits on another thread; it then returns a Wakeup event.
class TerminalWaker {
 public:
  explicit TerminalWaker(std::function<ToolkitResult<void>()> wake) : wake_(std::move(wake)) {}
  ToolkitResult<void> wake() const { return wake_(); }

 private:
  std::function<ToolkitResult<void>()> wake_;
};

class TerminalDevice {
 public:
  virtual ~TerminalDevice() = default;

  virtual ToolkitResult<void> set_raw_mode() = 0;
  virtual ToolkitResult<void> set_cooked_mode() = 0;
  virtual ToolkitResult<void> enter_alternate_screen() = 0;
  virtual ToolkitResult<void> exit_alternate_screen() = 0;
  virtual ToolkitResult<ScreenSize> get_screen_size() = 0;
  // Nothing when the terminal cannot be asked.
  virtual CapabilityProbe* probe_capabilities() = 0;
  virtual ToolkitResult<void> set_screen_size(ScreenSize size) = 0;
  virtual ToolkitResult<void> render(std::span<const surface::Change> changes) = 0;
  virtual ToolkitResult<void> flush() = 0;
  // Waits for the next input event, at most `wait` (without limit when
  // absent). Nothing when the time ran out.
  virtual ToolkitResult<std::optional<InputEvent>> poll_input(
      std::optional<std::chrono::milliseconds> wait) = 0;
  virtual TerminalWaker waker() = 0;
};

}  // namespace vantile
