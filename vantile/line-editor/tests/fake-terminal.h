#pragma once

// A TerminalDevice for line editor tests: input events come from a list,
// rendered changes and mode calls are recorded.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "vantile/tty/terminal-device.h"

namespace vantile::test_support {

class FakeTerminal final : public TerminalDevice {
 public:
  // An empty optional makes poll_input answer nothing once.
  std::deque<std::optional<InputEvent>> inputs;
  ScreenSize size{24, 80, 0, 0};
  std::vector<std::vector<surface::Change>> renders;
  std::vector<std::string> calls;
  std::optional<ToolkitError> fail_render;
  std::size_t renders_before_failure = 0;  // with fail_render: how many renders succeed first

  ToolkitResult<void> set_raw_mode() override {
    calls.push_back("raw");
    return {};
  }
  ToolkitResult<void> set_cooked_mode() override {
    calls.push_back("cooked");
    return {};
  }
  ToolkitResult<void> enter_alternate_screen() override { return {}; }
  ToolkitResult<void> exit_alternate_screen() override { return {}; }
  ToolkitResult<ScreenSize> get_screen_size() override { return size; }
  CapabilityProbe* probe_capabilities() override { return nullptr; }
  ToolkitResult<void> set_screen_size(ScreenSize s) override {
    size = s;
    return {};
  }
  ToolkitResult<void> render(std::span<const surface::Change> changes) override {
    calls.push_back("render");
    if (fail_render && renders_before_failure == 0) return std::unexpected(*fail_render);
    if (renders_before_failure > 0) --renders_before_failure;
    renders.emplace_back(changes.begin(), changes.end());
    return {};
  }
  ToolkitResult<void> flush() override {
    calls.push_back("flush");
    return {};
  }
  ToolkitResult<std::optional<InputEvent>> poll_input(
      std::optional<std::chrono::milliseconds>) override {
    if (inputs.empty()) return std::optional<InputEvent>();
    auto event = std::move(inputs.front());
    inputs.pop_front();
    return event;
  }
  TerminalWaker waker() override {
    return TerminalWaker([] { return ToolkitResult<void>(); });
  }

  // Every Text change of a render, joined.
  static std::string text_of(const std::vector<surface::Change>& changes) {
    std::string out;
    for (const auto& c : changes) {
      if (const auto* t = c.get<surface::Change::Text>()) out += t->text;
    }
    return out;
  }
};

}  // namespace vantile::test_support
