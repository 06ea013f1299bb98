// The built tondrel-tty-gui on a Wayland compositor with enable_wayland set
// and no X display to fall back to: Weston's X11 back end on Xvfb, whose
// seat takes xdotool's keys, with the kiosk shell, which gives the window
// the output and the keyboard. The line is typed once the window has the
// keyboard (the GUI logs its focus), and only once: the compositor drops a
// client that leaves a flood of events unread for long, as the GUI's first
// frame under the sanitizers can. What the shell in the window writes to a
// file shows that the typed keys arrived byte for byte; the X pointer,
// through the compositor, selects, also when the GUI takes a click in late
// (stopped for a while between two). (The clipboard against wl-copy and
// wl-paste is tested on the window itself, in window/wayland.)
// Like the other program tests it takes seconds (the GUI's start-up under
// the sanitizers): only the built program shows the back end chosen and
// working end to end.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "gui/app/tests/gui-process.h"
#include "test-support/child-process.h"
#include "test-support/private-runtime.h"
#include "test-support/temp-dir.h"
#include "test-support/weston-server.h"
#include "test-support/xvfb-server.h"

namespace gui::app::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kLimit = 90s;

class GuiOnWayland : public ::testing::Test {
 protected:
  // The GUI running `command` in the compositor's one window, which has
  // the keyboard.
  void start(const std::vector<std::string>& command) {
    for (const char* program : {"Xvfb", "weston", "xdotool"}) {
      if (!test_support::program_available(program)) GTEST_SKIP() << program << " is not installed";
    }
    auto xvfb = test_support::XvfbServer::start(1024, 768);
    ASSERT_TRUE(xvfb) << "Xvfb did not start";
    xvfb_.emplace(std::move(*xvfb));
    auto weston = test_support::WestonServer::start(
        {.width = 800, .height = 600, .shell = "kiosk-shell.so", .x11_display = xvfb_->display()});
    ASSERT_TRUE(weston) << "weston did not open its socket";
    weston_.emplace(std::move(*weston));
    const std::string h = home_.path().string();
    for (const char* dir : {"config", "cache", "data"}) {
      std::filesystem::create_directories(home_.path() / dir);
    }
    // No X display: only the compositor can show the window.
    const test_support::EnvOverrides env = {
        {"DISPLAY", ""},
        {"WAYLAND_DISPLAY", weston_->socket_path()},
        {"HOME", h},
        {"XDG_CONFIG_HOME", h + "/config"},
        {"XDG_CACHE_HOME", h + "/cache"},
        {"XDG_DATA_HOME", h + "/data"},
        {"SHELL", "/bin/sh"},
        {"CORVANE_LOG", "info,tondrel_tty_gui::termwindow=trace,tondrel_tty_gui::termwindow::=info"}};
    std::vector<std::string> args{"-n", "--config", "enable_wayland=true", "start", "--"};
    args.insert(args.end(), command.begin(), command.end());
    auto gui = GuiProcess::start(args, env);
    ASSERT_TRUE(gui) << "tondrel-tty-gui did not start";
    gui_.emplace(std::move(*gui));
    until_ = std::chrono::steady_clock::now() + kLimit;
    ASSERT_TRUE(wait_for([&] {
      return gui_->err().find("Setting focus to true") != std::string::npos;
    })) << "the window never had the keyboard; "
        << diagnostics();
  }

  // Until `done` holds, the program ends, `limit` passes or the test's time is up.
  bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit = kLimit) {
    const auto until = std::min(until_, std::chrono::steady_clock::now() + limit);
    while (!done()) {
      if (gui_->wait_exit(0ms).has_value() || std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(50ms);
    }
    return true;
  }

  std::string xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    auto done = test_support::run_child(args, {{"DISPLAY", xvfb_->display()}});
    EXPECT_TRUE(done && done->exit_status == 0) << "xdotool " << args[1] << " failed";
    return done ? done->out : std::string();
  }

  // Puts the pointer in the middle of the window: out of the compositor's
  // window and in again until the GUI logs it there, since weston follows
  // the X pointer only from its first crossing on.
  void point_at_the_middle() {
    const std::string geometry =
        xdotool({"search", "--class", "Weston", "getwindowgeometry", "--shell"});
    int x = 0, y = 0;
    std::istringstream lines(geometry);
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("X=")) x = std::stoi(line.substr(2));
      if (line.starts_with("Y=")) y = std::stoi(line.substr(2));
    }
    const auto in_place = [&] {
      return gui_->err().find("kind: Move, coords: (400, 300)") != std::string::npos;
    };
    for (int i = 0; i < 100 && !in_place(); ++i) {
      xdotool({"mousemove", std::to_string(x + 1000), std::to_string(y + 750)});
      xdotool({"mousemove", std::to_string(x + 400), std::to_string(y + 300)});
      wait_for(in_place, 500ms);
    }
    ASSERT_TRUE(in_place()) << "the pointer never reached the window (the compositor's window at "
                            << x << ", " << y << "); " << diagnostics();
  }

  // The GUI running `command`, with the pointer in the middle of its
  // window, for the tests that select and read the clipboard with wl-paste.
  void start_pointing(const std::vector<std::string>& command) {
    if (!test_support::program_available("wl-paste")) GTEST_SKIP() << "wl-paste is not installed";
    start(command);
    if (HasFatalFailure() || IsSkipped()) return;
    point_at_the_middle();
  }

  // The clipboard's text as wl-paste reads it, without its last newlines.
  std::string pasted() const {
    auto out =
        test_support::run_child({"env", "XDG_RUNTIME_DIR=" + weston_->runtime_dir().string(),
                                 "WAYLAND_DISPLAY=" + weston_->socket_name(), "wl-paste", "-n"});
    std::string text = out ? out->out : std::string();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  std::string diagnostics() const {
    return "stderr:\n" + gui_->err() + "\nweston:\n" + weston_->log();
  }

  std::optional<test_support::XvfbServer> xvfb_;
  std::optional<test_support::WestonServer> weston_;
  test_support::TempDir home_;
  std::optional<GuiProcess> gui_;
  std::chrono::steady_clock::time_point until_;
};

TEST_F(GuiOnWayland, TheShellRunsTheKeysTypedOnTheCompositorsKeyboard) {
  start({"sh"});
  if (HasFatalFailure() || IsSkipped()) return;
  const auto typed = home_.path() / "typed";
  xdotool({"type", "--delay", "20", "echo A-b_c.9 >" + typed.string()});
  xdotool({"key", "Return"});
  EXPECT_TRUE(wait_for([&] { return test_support::read_file(typed) == "A-b_c.9\n"; }))
      << "the typed line never ran; the file holds \"" << test_support::read_file(typed) << "\"; "
      << diagnostics();
}

// The compositor's pointer selects: a triple click in the middle of the
// window takes the line under it (every row shows the same word), and the
// copy binding puts it on the clipboard, where wl-paste reads it.
TEST_F(GuiOnWayland, AClickedSelectionIsCopiedToTheClipboard) {
  start_pointing({"sh", "-c", "for i in $(seq 60); do echo pointer; done; sleep 60"});
  if (HasFatalFailure() || IsSkipped()) return;
  xdotool({"click", "--repeat", "3", "--delay", "80", "1"});
  xdotool({"key", "ctrl+shift+c"});
  EXPECT_TRUE(wait_for([&] { return pasted() == "pointer"; }))
      << "the clipboard holds \"" << pasted() << "\"; " << diagnostics();
}

// Weston has no primary selection: the line a triple click selects goes to
// the clipboard, the primary selection's stand-in, without a copy.
TEST_F(GuiOnWayland, ALineSelectedWithTheMouseIsOnTheClipboardOfACompositorWithoutPrimary) {
  start_pointing({"sh", "-c", "for i in $(seq 60); do echo selected line; done; sleep 60"});
  if (HasFatalFailure() || IsSkipped()) return;
  xdotool({"click", "--repeat", "3", "--delay", "80", "1"});
  EXPECT_TRUE(wait_for([&] { return pasted() == "selected line"; }))
      << "the clipboard holds \"" << pasted() << "\"; " << diagnostics();
}

// The clicks of a selection and the copy key, taken in together by a GUI
// busy meanwhile (stopped here from before the first click until after the
// key), all come with the key's serial: the line is on the clipboard.
TEST_F(GuiOnWayland, ACopyTakenInTogetherWithItsSelectionsClicksCopiesTheLine) {
  start_pointing({"sh", "-c", "for i in $(seq 60); do echo copied line; done; sleep 60"});
  if (HasFatalFailure() || IsSkipped()) return;
  const std::string pid = std::to_string(gui_->pid());
  xdotool({"exec",         "--sync",   "--args", "3",       "kill",   "-STOP",  pid,
           "click",        "--repeat", "3",      "--delay", "80",     "1",      "key",
           "ctrl+shift+c", "sleep",    "0.3",    "exec",    "--sync", "--args", "3",
           "kill",         "-CONT",    pid});
  ::kill(gui_->pid(), SIGCONT);  // whatever became of xdotool
  EXPECT_TRUE(wait_for([&] { return pasted() == "copied line"; }, 30s))
      << "the clipboard holds \"" << pasted() << "\"; " << diagnostics();
}

// A quick triple click selects the line however late the GUI takes the
// last click in: the GUI is stopped between the second click and the third
// and resumed a second later, as a GUI busy with a long frame would be. One
// xdotool run clicks, stops and resumes, so that the clicks stay quick
// however slowly programs start on the machine.
TEST_F(GuiOnWayland, AQuickTripleClickTheGuiTakesInLateSelectsTheLine) {
  start_pointing({"sh", "-c", "for i in $(seq 60); do echo pointer line here; done; sleep 60"});
  if (HasFatalFailure() || IsSkipped()) return;
  const std::string pid = std::to_string(gui_->pid());
  xdotool({"click",  "--repeat", "2",      "--delay", "60",    "1",    "sleep", "0.1", "exec",
           "--sync", "--args",   "3",      "kill",    "-STOP", pid,    "click", "1",   "sleep",
           "1.2",    "exec",     "--sync", "--args",  "3",     "kill", "-CONT", pid});
  ::kill(gui_->pid(), SIGCONT);  // whatever became of xdotool
  xdotool({"key", "ctrl+shift+c"});
  EXPECT_TRUE(wait_for([&] { return pasted() == "pointer line here"; }, 30s))
      << "the clipboard holds \"" << pasted() << "\"; " << diagnostics();
}

}  // namespace
}  // namespace gui::app::testing
