// The built tondrel-tty-gui on a Wayland compositor with enable_wayland set
// and no X display to fall back to: Weston's X11 back end on Xvfb, whose
// seat takes xdotool's keys, with the kiosk shell, which gives the window
// the output and the keyboard. The line is typed once the window has the
// keyboard (the GUI logs its focus), and only once: the compositor drops a
// client that leaves a flood of events unread for long, as the GUI's first
// frame under the sanitizers can. What the shell in the window writes to a
// file shows that the typed keys arrived byte for byte. (The clipboard against
// wl-copy and wl-paste is tested on the window itself, in window/wayland.)
// Like the other program tests it takes seconds (the GUI's start-up under
// the sanitizers): only the built program shows the back end chosen and
// working end to end.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "gui/app/tests/gui-process.h"
#include "test-support/child-process.h"
#include "test-support/temp-dir.h"
#include "test-support/weston-server.h"
#include "test-support/xvfb-server.h"

namespace gui::app::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kLimit = 90s;

std::string read_program_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(GuiOnWayland, TheShellRunsTheKeysTypedOnTheCompositorsKeyboard) {
  for (const char* program : {"Xvfb", "weston", "xdotool"}) {
    if (!test_support::program_available(program)) GTEST_SKIP() << program << " is not installed";
  }
  auto xvfb = test_support::XvfbServer::start(1024, 768);
  ASSERT_TRUE(xvfb) << "Xvfb did not start";
  auto weston = test_support::WestonServer::start(
      {.width = 800, .height = 600, .shell = "kiosk-shell.so", .x11_display = xvfb->display()});
  ASSERT_TRUE(weston) << "weston did not open its socket";
  test_support::TempDir home;
  const std::string h = home.path().string();
  for (const char* dir : {"config", "cache", "data"}) {
    std::filesystem::create_directories(home.path() / dir);
  }
  // No X display: only the compositor can show the window.
  const test_support::EnvOverrides env = {
      {"DISPLAY", ""},
      {"WAYLAND_DISPLAY", weston->socket_path()},
      {"HOME", h},
      {"XDG_CONFIG_HOME", h + "/config"},
      {"XDG_CACHE_HOME", h + "/cache"},
      {"XDG_DATA_HOME", h + "/data"},
      {"SHELL", "/bin/sh"},
      {"CORVANE_LOG", "info,tondrel_tty_gui::termwindow=trace,tondrel_tty_gui::termwindow::=info"}};
  auto gui = GuiProcess::start({"-n", "--config", "enable_wayland=true", "start", "--", "sh"}, env);
  ASSERT_TRUE(gui) << "tondrel-tty-gui did not start";

  const test_support::EnvOverrides x = {{"DISPLAY", xvfb->display()}};
  const auto until = std::chrono::steady_clock::now() + kLimit;
  const auto wait_for = [&](const std::function<bool()>& done) {
    while (!done()) {
      if (gui->wait_exit(0ms).has_value() || std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(50ms);
    }
    return true;
  };
  ASSERT_TRUE(wait_for([&] {
    return gui->err().find("Setting focus to true") != std::string::npos;
  })) << "the window never had the keyboard; stderr:\n"
      << gui->err() << "\nweston:\n"
      << weston->log();

  const auto typed = home.path() / "typed";
  test_support::run_child({"xdotool", "type", "--delay", "20", "echo A-b_c.9 >" + typed.string()},
                          x);
  test_support::run_child({"xdotool", "key", "Return"}, x);
  EXPECT_TRUE(wait_for([&] { return read_program_file(typed) == "A-b_c.9\n"; }))
      << "the typed line never ran; the file holds \"" << read_program_file(typed)
      << "\"; stderr:\n"
      << gui->err() << "\nweston:\n"
      << weston->log();
}

}  // namespace
}  // namespace gui::app::testing
