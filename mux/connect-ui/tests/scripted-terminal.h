#pragma once

// A toolkit terminal for tests of what is drawn on it: it records every
// rendered change list, reports the size the test gives it, and answers each
// input poll through a hook (by default: advance a fake clock by the wait
// and report no input).

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "mux/connect-ui/tests/fake-clock.h"
#include "vantile/tty/terminal-device.h"

namespace mux::testing {

class ScriptedTerminal final : public vantile::TerminalDevice {
 public:
  using PollHook = std::function<vantile::ToolkitResult<std::optional<vantile::InputEvent>>(
      std::optional<std::chrono::milliseconds>)>;

  explicit ScriptedTerminal(FakeClock& clock) : clock_(clock) {}

  vantile::ToolkitResult<void> set_raw_mode() override { return {}; }
  vantile::ToolkitResult<void> set_cooked_mode() override { return {}; }
  vantile::ToolkitResult<void> enter_alternate_screen() override { return {}; }
  vantile::ToolkitResult<void> exit_alternate_screen() override { return {}; }
  vantile::ToolkitResult<vantile::ScreenSize> get_screen_size() override { return size; }
  vantile::CapabilityProbe* probe_capabilities() override { return nullptr; }
  vantile::ToolkitResult<void> set_screen_size(vantile::ScreenSize) override { return {}; }
  vantile::ToolkitResult<void> render(std::span<const surface::Change> changes) override {
    if (fail_renders_after && renders.size() >= *fail_renders_after) {
      return std::unexpected(vantile::ToolkitError("render refused"));
    }
    renders.emplace_back(changes.begin(), changes.end());
    return {};
  }
  vantile::ToolkitResult<void> flush() override { return {}; }
  vantile::ToolkitResult<std::optional<vantile::InputEvent>> poll_input(
      std::optional<std::chrono::milliseconds> wait) override {
    ++polls;
    if (on_poll) return on_poll(wait);
    if (wait) clock_.advance(*wait);
    return std::optional<vantile::InputEvent>();
  }
  vantile::TerminalWaker waker() override {
    return vantile::TerminalWaker([] { return vantile::ToolkitResult<void>(); });
  }

  vantile::ScreenSize size{24, 80, 0, 0};
  std::vector<std::vector<surface::Change>> renders;
  std::optional<std::size_t> fail_renders_after;
  PollHook on_poll;
  int polls = 0;

 private:
  FakeClock& clock_;
};

}  // namespace mux::testing
