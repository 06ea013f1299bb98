#pragma once

// The built tondrel-tty-gui under test: a run to its end, and GuiOnDesktop,
// an Xvfb desktop with openbox and a private home for the GUI's windows.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/app/tests/gui-process.h"
#include "test-support/child-process.h"
#include "test-support/private-runtime.h"
#include "test-support/temp-dir.h"
#include "test-support/x11-desktop.h"

namespace gui::app::testing {

using namespace std::chrono_literals;

inline constexpr auto kStartLimit = 90s;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs the GUI with `args` until it ends.
Outcome run_to_end(const std::vector<std::string>& args, const test_support::EnvOverrides& env);

// How often `part` stands in `text`, without overlaps.
std::size_t occurrences(const std::string& text, const std::string& part);

// The rows of the first pane as the GUI's own socket serves them, joined by
// line feeds; empty when the socket does not answer.
std::string first_pane_text(const std::filesystem::path& socket);
// The first pane's text once it holds `wanted`, or as it is after the start
// limit.
std::string wait_for_first_pane_text(const std::filesystem::path& socket, std::string_view wanted);

class GuiOnDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    auto missing = test_support::X11Desktop::missing_programs({});
    if (!missing.empty()) GTEST_SKIP() << "missing " << missing.front();
    test_support::X11DesktopOptions options;
    options.width = 1280;
    options.height = 800;
    auto desktop = test_support::X11Desktop::start(options);
    ASSERT_TRUE(desktop) << desktop.error().to_string();
    desktop_ = std::move(*desktop);
    env_ = private_home(home_, desktop_->env());
  }

  // The windows of the program, once there are `count` of them.
  std::vector<std::string> wait_for_windows(std::size_t count) {
    const auto until = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < until) {
      auto windows = find_windows(env_);
      if (windows.size() >= count) return windows;
      std::this_thread::sleep_for(100ms);
    }
    return find_windows(env_);
  }

  void wait_for_no_windows() {
    const auto until = std::chrono::steady_clock::now() + kStartLimit;
    while (!find_windows(env_).empty() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(100ms);
    }
  }

  bool wait_for_file(const std::filesystem::path& path) {
    const auto until = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < until) {
      if (std::filesystem::exists(path)) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  // The window's inner width in pixels from xwininfo.
  int window_width(const std::string& window) {
    auto info = test_support::run_child({"xwininfo", "-id", window}, env_);
    if (!info) return -1;
    std::istringstream lines(info->out);
    for (std::string line; std::getline(lines, line);) {
      const auto at = line.find("Width: ");
      if (at != std::string::npos) return std::stoi(line.substr(at + 7));
    }
    return -1;
  }

  std::filesystem::path runtime() const { return home_.path() / "runtime" / "tondrel-tty"; }

 public:
  // `tondrel-tty cli ARGS` against the published socket of `gui`.
  test_support::ChildOutput gui_cli(const GuiProcess& gui,
                                    const std::vector<std::string>& args) const {
    test_support::RunOptions options;
    options.argv = {TONDREL_TTY_PROGRAM, "-n", "cli", "--no-auto-start"};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.env = env_;
    options.env.push_back({"TONDREL_TTY_UNIX_SOCKET",
                           (runtime() / ("gui-sock-" + std::to_string(gui.pid()))).string()});
    options.error = test_support::ErrorStream::Pipe;
    options.quiet_timeout = std::chrono::milliseconds(kStartLimit);
    auto out = test_support::run_child(options);
    return out ? *out : test_support::ChildOutput{};
  }

  // Gives `window` the focus, then presses `key` there; whether both went.
  bool press_in(const std::string& window, const std::string& key) {
    auto activated = test_support::run_child({"xdotool", "windowactivate", "--sync", window}, env_);
    if (!activated || activated->exit_status != 0) return false;
    auto pressed = test_support::run_child({"xdotool", "key", key}, env_);
    return pressed && pressed->exit_status == 0;
  }

 protected:
  // The per-display link once it points at `socket`; empty when it never does.
  std::filesystem::path wait_for_link_to(const std::filesystem::path& socket) {
    for (const auto until = std::chrono::steady_clock::now() + kStartLimit; std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(100ms)) {
      std::error_code error;
      for (const auto& entry : std::filesystem::directory_iterator(runtime(), error)) {
        if (entry.is_symlink() && std::filesystem::read_symlink(entry.path()) == socket) return entry.path();
      }
    }
    return {};
  }

  // The window's name from xdotool; empty when it cannot be read.
  std::string window_name(const std::string& window) {
    auto name = test_support::run_child({"xdotool", "getwindowname", window}, env_);
    return name && name->exit_status == 0 ? name->out : std::string();
  }

  test_support::TempDir home_;
  std::unique_ptr<test_support::X11Desktop> desktop_;
  test_support::EnvOverrides env_;
};

}  // namespace gui::app::testing
