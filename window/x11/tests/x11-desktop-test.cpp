// The X11 back end end to end: the event recorder's window on Xvfb with a
// window manager and a settings manager, driven by xdotool and read back by
// xprop. Each test starts its own desktop.

#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "test-support/child-process.h"
#include "test-support/temp-dir.h"
#include "test-support/x11-desktop.h"
#include "window/portal/tests/fake-portal.h"

namespace window::x11 {
namespace {

using namespace std::chrono_literals;
using test_support::X11Desktop;
using test_support::X11DesktopOptions;

// The event recorder on a pseudo-terminal: commands in, one event a line out.
class Recorder {
 public:
  static std::unique_ptr<Recorder> start(const X11Desktop& desktop,
                                         std::vector<std::string> args = {},
                                         test_support::EnvOverrides env = {}) {
    test_support::PtyChildOptions options;
    options.argv = {X11_EVENT_RECORDER_PROGRAM};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.set_env = desktop.env();
    options.set_env.emplace_back("LC_ALL", "C.UTF-8");
    options.set_env.insert(options.set_env.end(), env.begin(), env.end());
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
    auto out = child_->read_until(needle, 20s);
    if (!out) ADD_FAILURE() << "no \"" << needle << "\" in:\n" << child_->output();
    return out;
  }
  // Whether `needle` has shown at any point, waiting for it when not yet:
  // for events an earlier wait may already have read past.
  bool has_shown(std::string_view needle) {
    return child_->output().find(needle) != std::string::npos || wait_for(needle).has_value();
  }
  void send(const std::string& line) { child_->write(line + "\n"); }
  // Sends `line` until `needle` shows, five seconds at a time, four times at
  // most. On a loaded machine the window manager has been seen to leave a
  // state request unanswered. Only for requests that name the state they
  // want: asking again then asks for the same change.
  std::optional<std::string> ask_until(const std::string& line, std::string_view needle) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      send(line);
      if (auto out = child_->read_until(needle, 5s)) return out;
    }
    ADD_FAILURE() << "no \"" << needle << "\" after asking four times:\n" << child_->output();
    return std::nullopt;
  }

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

// The last line of `text`, which a wait for a needle ends with.
std::string last_line(const std::string& text) {
  const std::size_t start = text.rfind('\n');
  return start == std::string::npos ? text : text.substr(start + 1);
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
  void start(std::vector<std::string> xsettings = {}, test_support::EnvOverrides env = {},
             std::vector<std::string> recorder_args = {}) {
    X11DesktopOptions options;
    options.xsettings = std::move(xsettings);
    if (!X11Desktop::missing_programs(options).empty() ||
        !test_support::program_available("xdotool")) {
      GTEST_SKIP() << "Xvfb, openbox, xsettingsd, xprop or xdotool is not installed";
    }
    auto desktop = X11Desktop::start(options);
    ASSERT_TRUE(desktop.has_value()) << desktop.error().to_string();
    desktop_ = std::move(*desktop);
    recorder_ = Recorder::start(*desktop_, std::move(recorder_args), std::move(env));
    ASSERT_NE(recorder_, nullptr);
    // openbox focuses new windows, but may hold back under load: ask it.
    ASSERT_EQ(run_on(*desktop_, {"xdotool", "windowactivate", "--sync", recorder_->window}), 0);
    auto active =
        desktop_->wait_until_active(static_cast<std::uint32_t>(std::stoul(recorder_->window)));
    ASSERT_TRUE(active.has_value()) << active.error().to_string();
    ASSERT_TRUE(recorder_->wait_for("event FocusChanged(true)").has_value());
  }

  std::unique_ptr<X11Desktop> desktop_;
  std::unique_ptr<Recorder> recorder_;
};

// Maps `keysyms` onto key codes that carry nothing, one each, and waits
// until the recorder has the new keymap. xdotool maps keys that the keymap
// lacks only while it types them and takes them back at once, which a
// loaded machine lets the keyboard read too late.
void map_spare_keys(const X11Desktop& desktop, Recorder& recorder,
                    const std::vector<xcb_keysym_t>& keysyms) {
  xcb_connection_t* c = xcb_connect(desktop.display().c_str(), nullptr);
  ASSERT_EQ(xcb_connection_has_error(c), 0);
  const xcb_setup_t* setup = xcb_get_setup(c);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)),
      nullptr);
  ASSERT_NE(map, nullptr);
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  std::size_t next = 0;
  for (int code = setup->max_keycode; code >= setup->min_keycode && next < keysyms.size(); --code) {
    const xcb_keysym_t* row = syms + (code - setup->min_keycode) * map->keysyms_per_keycode;
    bool empty = true;
    for (int i = 0; i < map->keysyms_per_keycode; ++i) empty &= row[i] == 0;
    if (!empty) continue;
    std::vector<xcb_keysym_t> new_row(map->keysyms_per_keycode, 0);
    new_row[0] = keysyms[next++];
    xcb_change_keyboard_mapping(c, 1, static_cast<xcb_keycode_t>(code), map->keysyms_per_keycode,
                                new_row.data());
  }
  std::free(map);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  xcb_disconnect(c);
  ASSERT_EQ(next, keysyms.size()) << "not enough free key codes";
  // The keymap change reached the recorder before the command did.
  recorder.send("sync");
  ASSERT_TRUE(recorder.wait_for("synced").has_value());
}

TEST_F(X11DesktopTest, TypedAndNamedKeysArriveAsKeyEvents) {
  start();
  if (IsSkipped()) return;
  constexpr xcb_keysym_t kF24 = 0xFFD5;
  constexpr xcb_keysym_t kDeadAcute = 0xFE51;
  map_spare_keys(*desktop_, *recorder_, {kF24, kDeadAcute});
  if (HasFatalFailure()) return;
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
      // On a key code mapped while the recorder runs, which the keyboard follows.
      {{"key", "F24"}, {"event key down Function(24) mods=NONE"}},
      {{"key", "ctrl+c"}, {"event key down Char(c) mods=CTRL"}},
      // The focused window hears of modifier and lock changes.
      {{"key", "shift+x"},
       {"event AdviseModifiersLedStatus(SHIFT, (empty))", "event key down Char(X) mods=NONE"}},
      {{"key", "Caps_Lock", "a", "Caps_Lock"},
       {"event AdviseModifiersLedStatus(NONE, CAPS_LOCK)", "event key down Char(A) mods=NONE",
        "event AdviseModifiersLedStatus(NONE, (empty))"}},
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
  // The first repaint settles the window's geometry: one still to come
  // (a loaded machine) would find the burst's last size itself and report
  // it as a plain resize before the configure events are read.
  ASSERT_TRUE(recorder_->has_shown("event NeedRepaint"));
  recorder_->send("hold");
  ASSERT_TRUE(recorder_->wait_for("held").has_value());
  ASSERT_EQ(run_on(*desktop_, {"xdotool", "windowsize", "--sync", w, "310", "210", "windowsize",
                               "--sync", w, "320", "220", "windowsize", "--sync", w, "330", "230"}),
            0);
  recorder_->send("release");
  auto resized = recorder_->wait_for("event resized 330x230 dpi=96 live=true state=(empty)");
  ASSERT_TRUE(resized.has_value());
  recorder_->send("sync");
  auto synced = recorder_->wait_for("synced");
  ASSERT_TRUE(synced.has_value());
  const std::string after_release = resized->substr(resized->find("released")) + *synced;
  EXPECT_EQ(count(after_release, "event resized"), 1u) << after_release;
}

TEST_F(X11DesktopTest, TitleAndWindowManagerStates) {
  start();
  if (IsSkipped()) return;
  recorder_->send("title a new title");
  recorder_->send("sync");
  ASSERT_TRUE(recorder_->wait_for("synced").has_value());
  const std::string names =
      run_output(*desktop_, {"xprop", "-id", recorder_->window, "WM_NAME", "_NET_WM_NAME"});
  EXPECT_NE(names.find("WM_NAME(UTF8_STRING) = \"a new title\""), std::string::npos) << names;
  EXPECT_NE(names.find("_NET_WM_NAME(UTF8_STRING) = \"a new title\""), std::string::npos) << names;

  auto wm_state = [&] {
    return run_output(*desktop_, {"xprop", "-id", recorder_->window, "_NET_WM_STATE"});
  };
  ASSERT_TRUE(recorder_->ask_until("maximize", "state=MAXIMIZED").has_value());
  std::string state = wm_state();
  EXPECT_NE(state.find("_NET_WM_STATE_MAXIMIZED_VERT"), std::string::npos) << state;
  EXPECT_NE(state.find("_NET_WM_STATE_MAXIMIZED_HORZ"), std::string::npos) << state;
  ASSERT_TRUE(recorder_->ask_until("restore", "state=(empty)").has_value());
  state = wm_state();
  EXPECT_EQ(state.find("_NET_WM_STATE_MAXIMIZED"), std::string::npos) << state;
  auto full = recorder_->ask_until("fullscreen on", "state=FULL_SCREEN");
  ASSERT_TRUE(full.has_value());
  // The window manager may set the state before the size: the state then
  // first comes with the old size, and the size follows.
  if (last_line(*full).find("resized 640x480") == std::string::npos) {
    full = recorder_->wait_for("state=FULL_SCREEN");
    ASSERT_TRUE(full.has_value());
  }
  // Full screen on the 640×480 screen, without decorations.
  EXPECT_NE(last_line(*full).find("resized 640x480"), std::string::npos) << *full;
  state = wm_state();
  EXPECT_NE(state.find("_NET_WM_STATE_FULLSCREEN"), std::string::npos) << state;
  ASSERT_TRUE(recorder_->ask_until("fullscreen off", "state=(empty)").has_value());
  state = wm_state();
  EXPECT_EQ(state.find("_NET_WM_STATE_FULLSCREEN"), std::string::npos) << state;
}

// A window manager may change the state after the configure that goes with
// it, or with none at all: the change is reported all the same, as a
// resize to the same size with the new state.
TEST_F(X11DesktopTest, AStateChangeWithoutAResizeIsReported) {
  start();
  if (IsSkipped()) return;
  ASSERT_TRUE(recorder_->has_shown("event NeedRepaint"));
  xcb_connection_t* c = xcb_connect(desktop_->display().c_str(), nullptr);
  ASSERT_EQ(xcb_connection_has_error(c), 0);
  auto atom = [&](const std::string& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t got = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return got;
  };
  const xcb_atom_t state = atom("_NET_WM_STATE");
  const xcb_atom_t values[] = {atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ")};
  const auto window = static_cast<xcb_window_t>(std::stoul(recorder_->window));
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32, 2, values);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  auto reported = recorder_->wait_for("live=false state=MAXIMIZED");
  xcb_disconnect(c);
  ASSERT_TRUE(reported.has_value()) << "the state change was not reported";
  EXPECT_NE(last_line(*reported).find("resized 300x200"), std::string::npos) << *reported;
}

TEST_F(X11DesktopTest, DecorationsIconAndSizeHintsAsXpropShowsThem) {
  start();
  if (IsSkipped()) return;
  auto xprop = [&](std::vector<std::string> properties) {
    recorder_->send("sync");
    EXPECT_TRUE(recorder_->wait_for("synced").has_value());
    std::vector<std::string> argv = {"xprop", "-id", recorder_->window};
    argv.insert(argv.end(), properties.begin(), properties.end());
    return run_output(*desktop_, argv);
  };
  struct Case {
    const char* decorations;
    const char* hints;
  };
  const Case cases[] = {
      {"NONE", "0x2, 0x0, 0x0, 0x0, 0x0"},
      {"TITLE", "0x2, 0x0, 0x3c, 0x0, 0x0"},
      {"RESIZE", "0x2, 0x0, 0x2, 0x0, 0x0"},
      {"INTEGRATED_BUTTONS", "0x2, 0x0, 0x2, 0x0, 0x0"},
      {"INTEGRATED_BUTTONS|RESIZE", "0x2, 0x0, 0x2, 0x0, 0x0"},
      {"TITLE|RESIZE", "0x2, 0x0, 0x1, 0x0, 0x0"},
      {"TITLE|MACOS_FORCE_DISABLE_SHADOW", "0x2, 0x0, 0x1, 0x0, 0x0"},
  };
  for (const Case& c : cases) {
    recorder_->send(std::string("decorations ") + c.decorations);
    const std::string out = xprop({"_MOTIF_WM_HINTS"});
    EXPECT_NE(out.find(std::string("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = ") + c.hints),
              std::string::npos)
        << c.decorations << ": " << out;
  }

  recorder_->send("icon");
  recorder_->send("increments 8 16 2 4");
  const std::string icon = xprop({"-f", "_NET_WM_ICON", "32x", "_NET_WM_ICON"});
  // Width, height, then ARGB per pixel.
  EXPECT_NE(icon.find("_NET_WM_ICON(CARDINAL) = 0x2, 0x1, 0xffff0000, 0x800000ff"),
            std::string::npos)
      << icon;
  const std::string hints = xprop({"WM_NORMAL_HINTS"});
  EXPECT_NE(hints.find("program specified minimum size: 10 by 20"), std::string::npos) << hints;
  EXPECT_NE(hints.find("program specified resize increment: 8 by 16"), std::string::npos) << hints;
  EXPECT_NE(hints.find("program specified base size: 2 by 4"), std::string::npos) << hints;
}

TEST_F(X11DesktopTest, AnOpenGlContextClearsTheWindowToAColourAScreenshotReads) {
  start();
  if (IsSkipped()) return;
  if (!test_support::program_available("import")) GTEST_SKIP() << "ImageMagick is not installed";
  auto centre = [&] {
    const std::string rgb =
        run_output(*desktop_, {"import", "-window", recorder_->window, "-depth", "8", "rgb:-"});
    const std::size_t at = (100 * 300 + 150) * 3;
    EXPECT_EQ(rgb.size(), 300u * 200u * 3u);
    if (rgb.size() < at + 3) return std::string("(no picture)");
    return fmt::format("{},{},{}", static_cast<unsigned char>(rgb[at]),
                       static_cast<unsigned char>(rgb[at + 1]),
                       static_cast<unsigned char>(rgb[at + 2]));
  };
  // Full channels pass the sRGB encoding unchanged. Each frame is swapped once.
  recorder_->send("gl 255 0 255");
  ASSERT_TRUE(recorder_->wait_for("gl cleared; again: the frame's buffers were already swapped")
                  .has_value());
  EXPECT_EQ(centre(), "255,0,255");
  // A second frame on the same context.
  recorder_->send("gl 0 255 0");
  ASSERT_TRUE(recorder_->wait_for("gl cleared").has_value());
  EXPECT_EQ(centre(), "0,255,0");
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
  // Asked to close the window (as a task bar would), openbox sends WM_DELETE_WINDOW.
  xcb_connection_t* peer = xcb_connect(desktop_->display().c_str(), nullptr);
  ASSERT_EQ(xcb_connection_has_error(peer), 0);
  const std::string name = "_NET_CLOSE_WINDOW";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      peer, xcb_intern_atom(peer, 0, static_cast<std::uint16_t>(name.size()), name.data()),
      nullptr);
  ASSERT_NE(atom, nullptr);
  xcb_client_message_event_t close{};
  close.response_type = XCB_CLIENT_MESSAGE;
  close.format = 32;
  close.window = static_cast<xcb_window_t>(std::stoul(recorder_->window));
  close.type = atom->atom;
  close.data.data32[1] = 2;  // source: a pager
  std::free(atom);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(peer)).data->root;
  xcb_send_event(peer, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&close));
  // A round trip, so that the server has the message before this client goes.
  std::free(xcb_get_input_focus_reply(peer, xcb_get_input_focus(peer), nullptr));
  xcb_disconnect(peer);
  ASSERT_TRUE(recorder_->wait_for("event CloseRequested").has_value());
  recorder_->send("sync");
  auto synced = recorder_->wait_for("synced");
  ASSERT_TRUE(synced.has_value());
  EXPECT_EQ(synced->find("Destroyed"), std::string::npos) << *synced;
}

// Xvfb's RandR has one output, "screen", whose only mode carries no timings
// (xrandr shows its refresh as 0.00): the screens list it without a rate.
TEST_F(X11DesktopTest, ScreensAreTheOutputsXrandrLists) {
  start();
  if (IsSkipped()) return;
  if (!test_support::program_available("xrandr")) GTEST_SKIP() << "xrandr is not installed";
  const std::string query = run_output(*desktop_, {"xrandr", "--query"});
  std::vector<std::string> expected;
  const std::regex output(R"(^(\S+) connected (?:primary )?(\d+x\d+\+\d+\+\d+))");
  const std::regex current_mode(R"(^\s+\d+x\d+\s+(\d+\.\d+)\*)");
  std::string pending;
  std::istringstream lines(query);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, output)) {
      pending = fmt::format("screen {} {}", m[1].str(), m[2].str());
    } else if (!pending.empty() && std::regex_search(line, m, current_mode)) {
      const double rate = std::stod(m[1].str());
      expected.push_back(pending + " fps=" +
                         (rate > 0 ? std::to_string(static_cast<int>(std::ceil(rate))) : "none") +
                         " dpi=96");
      pending.clear();
    }
  }
  ASSERT_FALSE(expected.empty()) << query;
  recorder_->send("screens");
  auto listed = recorder_->wait_for("screens main=");
  ASSERT_TRUE(listed.has_value());
  for (const std::string& screen : expected) {
    EXPECT_NE(listed->find(screen), std::string::npos) << screen << " in\n" << *listed;
  }
  EXPECT_EQ(count(*listed, " fps="), expected.size()) << *listed;
  // The recorder's window has the focus: its screen is the active one.
  recorder_->send("sync");
  auto rest = recorder_->wait_for("synced");
  ASSERT_TRUE(rest.has_value());
  EXPECT_TRUE(rest->starts_with("screen active=screen")) << *rest;
}

TEST_F(X11DesktopTest, CopyAndPasteWithXclip) {
  start({}, {}, {"--log", "window::os::x11::window"});
  if (IsSkipped()) return;
  if (!test_support::program_available("xclip")) GTEST_SKIP() << "xclip is not installed";
  for (const char* selection : {"clipboard", "primary"}) {
    const std::string text = std::string("copied to the ") + selection + " ✓";
    recorder_->send(std::string("copy ") + selection + " " + text);
    recorder_->send("sync");
    ASSERT_TRUE(recorder_->wait_for("synced").has_value());
    EXPECT_EQ(run_output(*desktop_, {"xclip", "-o", "-selection", selection}), text) << selection;
    const std::string targets =
        run_output(*desktop_, {"xclip", "-o", "-selection", selection, "-t", "TARGETS"});
    EXPECT_EQ(targets, "UTF8_STRING\n") << selection;
  }

  for (const char* selection : {"clipboard", "primary"}) {
    // xclip serves one request in the foreground, then ends.
    const std::string text = std::string("from xclip to the ") + selection + " é";
    const std::string file = desktop_->home().file(std::string("in-") + selection, text);
    test_support::PtyChildOptions serve;
    serve.argv = {"xclip", "-i", "-quiet", "-loops", "1", "-selection", selection, file};
    serve.set_env = desktop_->env();
    auto xclip = test_support::PtyChild::start(serve);
    ASSERT_TRUE(xclip.has_value()) << xclip.error().to_string();
    // xclip owns the selection once it says it waits for requests.
    ASSERT_TRUE((*xclip)->read_until("Waiting for a selection request", 20s).has_value())
        << (*xclip)->output();
    // The paste command comes on another road than the server's events: it
    // waits until the window has heard that it lost the selection.
    ASSERT_TRUE(recorder_->wait_for("SelectionClear").has_value()) << selection;
    recorder_->send(std::string("paste ") + selection);
    EXPECT_TRUE(recorder_->wait_for("pasted " + text).has_value()) << selection;
    EXPECT_EQ((*xclip)->wait_exit(20s), 0) << (*xclip)->output();
  }
}

TEST_F(X11DesktopTest, TheWindowFollowsThePortalsLightAndDarkChanges) {
  if (!portal::fake_portal_available()) {
    GTEST_SKIP() << "dbus-run-session or python3-dbusmock is missing";
  }
  auto fake = portal::start_fake_portal(1);
  ASSERT_TRUE(fake.has_value());
  ASSERT_TRUE(portal::wait_until_fake_portal_answers(fake->address));
  // The theme alone would make the window light.
  start({"Net/ThemeName \"Adwaita\""}, {{"DBUS_SESSION_BUS_ADDRESS", fake->address}});
  if (IsSkipped()) return;
  // The window started dark, as the portal said: the watcher's first read changes nothing.
  recorder_->send("sync");
  auto first = recorder_->wait_for("synced");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->find("AppearanceChanged"), std::string::npos) << *first;
  ASSERT_TRUE(portal::call_fake_portal(fake->address, "SetColorScheme", "u", 0u));
  EXPECT_TRUE(recorder_->wait_for("event AppearanceChanged(Light)").has_value());
  ASSERT_TRUE(portal::call_fake_portal(fake->address, "SetColorScheme", "u", 1u));
  EXPECT_TRUE(recorder_->wait_for("event AppearanceChanged(Dark)").has_value());
}

// The cursor on the screen once the pointer moved to (x, 20) of `window`;
// each call takes another x, so that the pointer does move.
std::pair<int, int> shown_cursor_size(const X11Desktop& desktop, const std::string& window, int x) {
  EXPECT_EQ(run_on(desktop,
                   {"xdotool", "mousemove", "--sync", "--window", window, std::to_string(x), "20"}),
            0);
  xcb_connection_t* c = xcb_connect(desktop.display().c_str(), nullptr);
  std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
  auto* image = xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr);
  std::pair<int, int> size{-1, -1};
  if (image != nullptr) size = {image->width, image->height};
  std::free(image);
  xcb_disconnect(c);
  return size;
}

TEST_F(X11DesktopTest, PointerShapesFromADebianCursorThemeAtTheSizeOfXcursorSize) {
  if (!std::filesystem::exists("/usr/share/icons/DMZ-White/cursors/xterm")) {
    GTEST_SKIP() << "dmz-cursor-theme is not installed";
  }
  test_support::TempDir themes;
  themes.file("default/index.theme", "[Icon Theme]\nInherits=DMZ-White\n");
  start({},
        {{"XCURSOR_PATH", themes.path().string() + ":/usr/share/icons"}, {"XCURSOR_SIZE", "28"}});
  if (IsSkipped()) return;
  // DMZ-White's xterm cursor has images of 24, 32 and 48 pixels: 28 takes 24.
  recorder_->send("cursor Text");
  recorder_->send("sync");
  ASSERT_TRUE(recorder_->wait_for("synced").has_value());
  EXPECT_EQ(shown_cursor_size(*desktop_, recorder_->window, 10), std::make_pair(24, 24));
  recorder_->send("cursor none");
  recorder_->send("sync");
  ASSERT_TRUE(recorder_->wait_for("synced").has_value());
  EXPECT_EQ(shown_cursor_size(*desktop_, recorder_->window, 30), std::make_pair(1, 1));
}

}  // namespace
}  // namespace window::x11
