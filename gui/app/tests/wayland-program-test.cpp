// The built tondrel-tty-gui on a Wayland compositor with enable_wayland set
// and no X display to fall back to: Weston's X11 back end on Xvfb, whose
// seat takes xdotool's keys, with the kiosk shell, which gives the window
// the output and the keyboard. What the shell in the window writes to a file
// shows that the typed keys arrived byte for byte. (The clipboard against
// wl-copy and wl-paste is tested on the window itself, in window/wayland.)
// Like the other program tests it takes seconds (the GUI's start-up under
// the sanitizers): only the built program shows the back end chosen and
// working end to end.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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
      {"DISPLAY", ""},          {"WAYLAND_DISPLAY", weston->socket_path()},
      {"HOME", h},              {"XDG_CONFIG_HOME", h + "/config"},
      {"XDG_CACHE_HOME", h + "/cache"}, {"XDG_DATA_HOME", h + "/data"},
      {"SHELL", "/bin/sh"}};
  auto gui = GuiProcess::start({"-n", "--config", "enable_wayland=true", "start", "--", "sh"}, env);
  ASSERT_TRUE(gui) << "tondrel-tty-gui did not start";

  const test_support::EnvOverrides x = {{"DISPLAY", xvfb->display()}};
  // Keys typed before the window has the keyboard go nowhere: the line is
  // typed again (after Ctrl+U clears any part of it) until the shell ran it.
  // It has no quotes, so that a part of it that did arrive cannot leave the
  // shell waiting for the end of a quoted string.
  const auto typed = home.path() / "typed";
  const auto until = std::chrono::steady_clock::now() + kLimit;
  while (read_program_file(typed) != "A-b_c.9\n" && std::chrono::steady_clock::now() < until) {
    ASSERT_FALSE(gui->wait_exit(0ms).has_value()) << "the GUI ended; stderr:\n" << gui->err();
    test_support::run_child({"xdotool", "key", "ctrl+u"}, x);
    test_support::run_child(
        {"xdotool", "type", "--delay", "20", "echo A-b_c.9 >" + typed.string()}, x);
    test_support::run_child({"xdotool", "key", "Return"}, x);
    std::this_thread::sleep_for(500ms);
  }
  ASSERT_EQ(read_program_file(typed), "A-b_c.9\n") << "the typed line never ran; stderr:\n"
                                                   << gui->err();
}

}  // namespace
}  // namespace gui::app::testing
