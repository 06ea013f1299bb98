// The seat of a real compositor: Weston's X11 back end on Xvfb, whose
// keyboard and pointer are the X server's, driven by xdotool; wl-copy and
// wl-paste as the other side of the clipboard. The kiosk shell makes the
// window fill the output and gives it the keyboard.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "test-support/child-process.h"
#include "window/wayland/tests/wayland-window-fixture.h"

namespace window::wayland {
namespace {

class WaylandSeatTest : public WaylandWindowTest {
 protected:
  // A window on a compositor with a seat, drawn once so that it is shown,
  // with the keyboard's focus.
  void open_with_seat(WindowConfig config = {}) {
    for (const char* program : {"xdotool", "wl-copy", "wl-paste"}) {
      if (!test_support::program_available(program)) GTEST_SKIP() << program << " is not installed";
    }
    open({.width = 640, .height = 480, .shell = "kiosk-shell.so", .x11_display = "xvfb"}, config);
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(draw_a_frame());
    ASSERT_TRUE(turn_until([&] { return !events_of<event::FocusChanged>().empty(); }))
        << "the window never got the keyboard";
  }

  // xdotool on the X server the compositor's window is on.
  void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    auto done = test_support::run_child(args, {{"DISPLAY", xvfb_->display()}});
    ASSERT_TRUE(done.has_value() && done->exit_status == 0) << "xdotool " << args[1] << " failed";
  }

  // `env` with the compositor's variables, for the wl-clipboard programs.
  std::vector<std::string> wayland_env(std::vector<std::string> command) const {
    std::vector<std::string> argv = {"env", "XDG_RUNTIME_DIR=" + weston_->runtime_dir().string(),
                                     "WAYLAND_DISPLAY=" + weston_->socket_name()};
    argv.insert(argv.end(), command.begin(), command.end());
    return argv;
  }

  // What wl-paste reads from the clipboard while our loop answers it; none
  // when it does not finish.
  std::optional<std::string> wl_paste() {
    std::optional<test_support::ChildOutput> out;
    std::atomic<bool> read{false};
    std::thread reader([&] {
      out = test_support::run_child(wayland_env({"wl-paste", "-n"}));
      read = true;
    });
    const bool finished = turn_until([&] { return read.load(); });
    reader.join();
    if (!finished || !out) return std::nullopt;
    return out->out;
  }
};

TEST_F(WaylandSeatTest, KeysTypedOnTheCompositorsKeyboardArriveWithItsKeymapAndRepeatInfo) {
  open_with_seat();
  if (HasFatalFailure() || IsSkipped()) return;
  EXPECT_TRUE(conn_->state().keyboard.has_value()) << "no keymap from the compositor";
  ASSERT_TRUE(conn_->state().repeat.has_value());
  EXPECT_EQ(conn_->state().repeat->interval, 25ms);  // weston: 40 keys a second
  EXPECT_EQ(conn_->state().repeat->delay, 400ms);
  xdotool({"type", "--delay", "20", "hi"});
  auto typed = [&] {
    std::string text;
    for (const auto& k : events_of<input_types::KeyEvent>()) {
      if (!k.key_is_down) continue;
      if (auto c = k.key.as_char()) text += static_cast<char>(*c);
    }
    return text;
  };
  ASSERT_TRUE(turn_until([&] { return typed() == "hi"; })) << "typed: " << typed();
}

TEST_F(WaylandSeatTest, AKeyHeldOnTheCompositorsKeyboardRepeatsUntilReleased) {
  open_with_seat();
  if (HasFatalFailure() || IsSkipped()) return;
  auto repeats = [&] {
    std::size_t n = 0;
    for (const auto& k : events_of<input_types::KeyEvent>()) {
      if (k.key_is_down && k.key.as_char() == U'r') n += k.repeat_count;
    }
    return n;
  };
  xdotool({"keydown", "r"});
  // After 400 ms, 40 a second: the press and three repeats.
  const bool repeated = turn_until([&] { return repeats() >= 4; });
  xdotool({"keyup", "r"});
  ASSERT_TRUE(repeated) << "the held key did not repeat: " << repeats();
  ASSERT_TRUE(turn_until([&] { return !state_->key_repeat.has_value(); }))
      << "the release did not stop the repeat";
}

TEST_F(WaylandSeatTest, ThePointerTakesTheThemesShapesInOurWindows) {
  if (!std::filesystem::exists("/usr/share/icons/DMZ-White/cursors")) {
    GTEST_SKIP() << "the DMZ-White cursor theme is not installed";
  }
  WindowConfig config;
  config.xcursor_theme = "DMZ-White";
  config.xcursor_size = 32;
  open_with_seat(config);
  if (HasFatalFailure() || IsSkipped()) return;
  xdotool({"mousemove", "200", "200"});
  ASSERT_TRUE(turn_until([&] { return !events_of<MouseEvent>().empty(); }))
      << "the pointer never entered the window";
  const auto& images = conn_->state().cursor_images;
  ASSERT_TRUE(images.contains(static_cast<int>(MouseCursor::Default)));
  EXPECT_NE(images.at(static_cast<int>(MouseCursor::Default)).buffer, nullptr);
  EXPECT_EQ(images.at(static_cast<int>(MouseCursor::Default)).width, 32);
  window_->set_cursor(MouseCursor::Text);
  ASSERT_TRUE(turn_until([&] { return images.contains(static_cast<int>(MouseCursor::Text)); }));
  EXPECT_NE(images.at(static_cast<int>(MouseCursor::Text)).buffer, nullptr);
  window_->set_cursor(std::nullopt);
  ASSERT_TRUE(turn_until([&] { return !conn_->state().cursor.has_value(); }));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(conn_->turn(false).has_value());
  for (const auto& r :
       test_support::CaptureLogger::instance().records_for("window::os::wayland::window")) {
    EXPECT_EQ(r.level == logging::Level::Error, false) << r.message;
  }
}

TEST_F(WaylandSeatTest, TheClipboardRoundTripsWithWlClipboard) {
  open_with_seat();
  if (HasFatalFailure() || IsSkipped()) return;
  // Theirs to ours.
  ASSERT_EQ(test_support::run_quiet(wayland_env({"wl-copy", "from wl-copy\r\nline two"})), 0);
  ASSERT_TRUE(turn_until([&] { return conn_->state().seats.at(0)->data_offer != nullptr; }))
      << "no selection offer arrived";
  auto pasted = window_->get_clipboard(Clipboard::Clipboard);
  std::optional<errors::Result<std::string>> text;
  ASSERT_TRUE(turn_until([&] {
    if (pasted.await_ready()) text = pasted.wait();
    return text.has_value();
  })) << "the paste never finished";
  ASSERT_TRUE(text->has_value()) << text->error().to_string();
  EXPECT_EQ(**text, "from wl-copy\nline two");

  // Ours to theirs: wl-paste reads while our loop answers.
  window_->set_clipboard(Clipboard::Clipboard, "from tondrel");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(conn_->turn(false).has_value());
  EXPECT_EQ(wl_paste(), "from tondrel");
}

// A selection made with the mouse goes to the primary selection and a copy
// to the clipboard; weston has no primary selection, so both go to the
// clipboard, in one turn and with one serial, as when the copy key comes in
// with the mouse's release. Weston refuses a second selection whose serial
// is not newer than the one before: what is pasted is the last text.
TEST_F(WaylandSeatTest, SelectionsSetInOneTurnLeaveTheLastTextOnTheClipboard) {
  open_with_seat();
  if (HasFatalFailure() || IsSkipped()) return;
  ASSERT_EQ(conn_->state().primary_selection_manager, nullptr)
      << "this compositor has a primary selection of its own";
  xdotool({"mousemove", "200", "200"});
  xdotool({"click", "1"});
  ASSERT_TRUE(turn_until([&] { return !events_of<MouseEvent>().empty(); }))
      << "the click never reached the window";
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(conn_->turn(false).has_value());
  window_->set_clipboard(Clipboard::PrimarySelection, "selected");
  window_->set_clipboard(Clipboard::Clipboard, "copied");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(conn_->turn(false).has_value());
  EXPECT_EQ(wl_paste(), "copied");
}

TEST_F(WaylandSeatTest, AnImageCopiedAfterTextLeavesNothingToPaste) {
  open_with_seat();
  if (HasFatalFailure() || IsSkipped()) return;
  ASSERT_EQ(test_support::run_quiet(wayland_env({"wl-copy", "old text"})), 0);
  ASSERT_TRUE(turn_until([&] { return conn_->state().seats.at(0)->data_offer != nullptr; }))
      << "no selection offer arrived";
  // Another client copies an image: its offer has no text, and the text
  // offer before it is gone.
  const std::string image = ::testing::TempDir() + "copied.png";
  {
    std::ofstream out(image, std::ios::binary);
    out << "\x89PNG\r\n\x1a\n";
  }
  ASSERT_EQ(test_support::run_quiet(wayland_env({"sh", "-c", "wl-copy --type image/png < '" + image + "'"})), 0);
  ASSERT_TRUE(turn_until([&] { return conn_->state().seats.at(0)->data_offer == nullptr; }))
      << "the text offer stayed after the image was copied";
  auto pasted = window_->get_clipboard(Clipboard::Clipboard);
  std::optional<errors::Result<std::string>> text;
  ASSERT_TRUE(turn_until([&] {
    if (pasted.await_ready()) text = pasted.wait();
    return text.has_value();
  })) << "the paste never finished";
  ASSERT_FALSE(text->has_value()) << "pasted \"" << **text << "\"";
  EXPECT_EQ(text->error().to_string(), "no data offer");
}

}  // namespace
}  // namespace window::wayland
