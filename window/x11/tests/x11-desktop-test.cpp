// The X11 back end end to end: the event recorder's window on Xvfb with a
// window manager and a settings manager, driven by xdotool and read back by
// xprop. Each test starts its own desktop.

#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "test-support/child-process.h"
#include "test-support/x11-desktop.h"

namespace window::x11 {
namespace {

using namespace std::chrono_literals;
using test_support::X11Desktop;
using test_support::X11DesktopOptions;

// The event recorder on a pseudo-terminal: commands in, one event a line out.
class Recorder {
 public:
  static std::unique_ptr<Recorder> start(const X11Desktop& desktop,
                                         std::vector<std::string> args = {}) {
    test_support::PtyChildOptions options;
    options.argv = {X11_EVENT_RECORDER_PROGRAM};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.set_env = desktop.env();
    options.set_env.emplace_back("LC_ALL", "C.UTF-8");
    options.unset_env = {"WAYLAND_DISPLAY", "WAYLAND_SOCKET"};
    options.echo = false;
    auto child = test_support::PtyChild::start(options);
    if (!child) {
      ADD_FAILURE() << child.error().to_string();
      return nullptr;
    }
    std::unique_ptr<Recorder> r(new Recorder(std::move(*child)));
    auto ready = r->child_->read_until("\n", 20s);
    if (!ready || ready->find("ready window=") == std::string::npos) {
      ADD_FAILURE() << "the recorder did not start: " << ready.value_or("(no output)");
      return nullptr;
    }
    std::smatch m;
    const std::regex line(R"(ready window=(\d+) dpi=(\S+) wm=([^\r\n]*))");
    if (!std::regex_search(*ready, m, line)) {
      ADD_FAILURE() << *ready;
      return nullptr;
    }
    r->window = m[1];
    r->dpi = m[2];
    r->wm = m[3];
    return r;
  }

  // The output up to and including `needle`, nothing after the time-out.
  std::optional<std::string> wait_for(std::string_view needle) {
    return child_->read_until(needle, 20s);
  }
  void send(const std::string& line) { child_->write(line + "\n"); }

  std::string window;
  std::string dpi;
  std::string wm;

 private:
  explicit Recorder(std::unique_ptr<test_support::PtyChild> child) : child_(std::move(child)) {}
  std::unique_ptr<test_support::PtyChild> child_;
};

int run_on(const X11Desktop& desktop, std::vector<std::string> argv) {
  test_support::RunOptions options;
  options.argv = std::move(argv);
  options.env = desktop.env();
  options.quiet_timeout = 20s;
  auto out = test_support::run_child(options);
  return out ? out->exit_status : -1;
}

std::string run_output(const X11Desktop& desktop, std::vector<std::string> argv) {
  test_support::RunOptions options;
  options.argv = std::move(argv);
  options.env = desktop.env();
  options.quiet_timeout = 20s;
  auto out = test_support::run_child(options);
  return out ? out->out : "";
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class X11DesktopTest : public ::testing::Test {
 protected:
  // A desktop with openbox, and xsettingsd when `xsettings` is given; the
  // recorder's window has the keyboard focus when this returns.
  void start(std::vector<std::string> xsettings = {}) {
    X11DesktopOptions options;
    options.xsettings = std::move(xsettings);
    if (!X11Desktop::missing_programs(options).empty() ||
        !test_support::program_available("xdotool")) {
      GTEST_SKIP() << "Xvfb, openbox, xsettingsd, xprop or xdotool is not installed";
    }
    auto desktop = X11Desktop::start(options);
    ASSERT_TRUE(desktop.has_value()) << desktop.error().to_string();
    desktop_ = std::move(*desktop);
    recorder_ = Recorder::start(*desktop_);
    ASSERT_NE(recorder_, nullptr);
    ASSERT_TRUE(recorder_->wait_for("event FocusChanged(true)").has_value());
  }

  std::unique_ptr<X11Desktop> desktop_;
  std::unique_ptr<Recorder> recorder_;
};

TEST_F(X11DesktopTest, TypedAndNamedKeysArriveAsKeyEvents) {
  start();
  if (IsSkipped()) return;
  struct Case {
    std::vector<std::string> xdotool;
    std::vector<std::string> lines;  // in this order
  };
  const Case cases[] = {
      {{"type", "aB1"},
       {"event key down Char(a) mods=NONE", "event key down Char(B) mods=NONE",
        "event key down Char(1) mods=NONE"}},
      {{"key", "KP_Left"}, {"event key down ApplicationLeftArrow mods=NONE"}},
      {{"key", "Left"}, {"event key down LeftArrow mods=NONE"}},
      // Not on the keymap: xdotool maps a spare key code, which the keyboard follows.
      {{"key", "F24"}, {"event key down Function(24) mods=NONE"}},
      {{"key", "ctrl+c"}, {"event key down Char(c) mods=CTRL"}},
      // A dead key composes with the next key through the locale's compose table.
      {{"key", "dead_acute", "e"},
       {"event dead-key Composing(", "event dead-key None", "event key down Char(é) mods=NONE"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), c.xdotool.begin(), c.xdotool.end());
    ASSERT_EQ(run_on(*desktop_, argv), 0) << c.xdotool[1];
    for (const std::string& line : c.lines) {
      EXPECT_TRUE(recorder_->wait_for(line).has_value()) << c.xdotool[1] << ": " << line;
    }
  }
}

TEST_F(X11DesktopTest, PointerMovesClicksAndWheelSteps) {
  start();
  if (IsSkipped()) return;
  const std::string& w = recorder_->window;
  ASSERT_EQ(run_on(*desktop_, {"xdotool", "mousemove", "--window", w, "10", "20"}), 0);
  ASSERT_TRUE(recorder_->wait_for("event mouse Move at 10,20 mods=NONE").has_value());
  ASSERT_EQ(run_on(*desktop_, {"xdotool", "click", "1"}), 0);
  auto clicked = recorder_->wait_for("event mouse Release(Left) at 10,20 mods=NONE");
  ASSERT_TRUE(clicked.has_value());
  EXPECT_NE(clicked->find("event mouse Press(Left) at 10,20 mods=NONE"), std::string::npos);
  ASSERT_EQ(run_on(*desktop_, {"xdotool", "click", "4", "click", "5", "click", "3"}), 0);
  auto wheel = recorder_->wait_for("event mouse Release(Right) at 10,20");
  ASSERT_TRUE(wheel.has_value());
  // The wheel's releases give nothing.
  EXPECT_EQ(count(*wheel, "VertWheel(5)"), 1u) << *wheel;
  EXPECT_EQ(count(*wheel, "VertWheel(-5)"), 1u) << *wheel;
  EXPECT_LT(wheel->find("VertWheel(5)"), wheel->find("VertWheel(-5)"));
  EXPECT_NE(wheel->find("event mouse Press(Right)"), std::string::npos);
}

TEST_F(X11DesktopTest, ABurstOfResizesInOneTurnGivesOneResize) {
  start();
  if (IsSkipped()) return;
  const std::string& w = recorder_->window;
  recorder_->send("hold");
  ASSERT_TRUE(recorder_->wait_for("held").has_value());
  ASSERT_EQ(run_on(*desktop_, {"xdotool", "windowsize", "--sync", w, "310", "210", "windowsize",
                               "--sync", w, "320", "220", "windowsize", "--sync", w, "330", "230"}),
            0);
  recorder_->send("release");
  auto resized = recorder_->wait_for("event resized 330x230 dpi=96 live=true");
  ASSERT_TRUE(resized.has_value());
  recorder_->send("sync");
  auto synced = recorder_->wait_for("synced");
  ASSERT_TRUE(synced.has_value());
  const std::string after_release = resized->substr(resized->find("released")) + *synced;
  EXPECT_EQ(count(after_release, "event resized"), 1u) << after_release;
}

TEST_F(X11DesktopTest, DpiComesFromXSettings) {
  start({"Xft/DPI 147456"});
  if (IsSkipped()) return;
  EXPECT_EQ(recorder_->dpi, "144");
}

TEST_F(X11DesktopTest, DpiWithoutASettingsManagerIs96AndTheWindowManagerIsNamed) {
  start();
  if (IsSkipped()) return;
  EXPECT_EQ(recorder_->dpi, "96");
  EXPECT_EQ(recorder_->wm, "Openbox");
}

TEST_F(X11DesktopTest, WindowPropertiesAsXpropShowsThem) {
  start();
  if (IsSkipped()) return;
  const std::string out =
      run_output(*desktop_, {"xprop", "-id", recorder_->window, "-f", "XdndAware", "32c",
                             "WM_CLASS", "_NET_WM_PID", "WM_PROTOCOLS", "XdndAware"});
  EXPECT_NE(out.find("WM_CLASS(STRING) = \"org.tondrel.event-recorder\", "
                     "\"org.tondrel.event-recorder\""),
            std::string::npos)
      << out;
  EXPECT_TRUE(std::regex_search(out, std::regex(R"(_NET_WM_PID\(CARDINAL\) = [1-9]\d*)"))) << out;
  EXPECT_NE(out.find("WM_PROTOCOLS(ATOM): protocols  WM_DELETE_WINDOW"), std::string::npos) << out;
  EXPECT_NE(out.find("XdndAware(ATOM) = 5"), std::string::npos) << out;
}

TEST_F(X11DesktopTest, TheWindowManagersCloseIsARequestOnly) {
  start();
  if (IsSkipped()) return;
  // openbox closes the focused window on Alt+F4 with WM_DELETE_WINDOW.
  ASSERT_EQ(run_on(*desktop_, {"xdotool", "key", "alt+F4"}), 0);
  ASSERT_TRUE(recorder_->wait_for("event CloseRequested").has_value());
  recorder_->send("sync");
  auto synced = recorder_->wait_for("synced");
  ASSERT_TRUE(synced.has_value());
  EXPECT_EQ(synced->find("Destroyed"), std::string::npos) << *synced;
}

}  // namespace
}  // namespace window::x11
