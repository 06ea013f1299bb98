// Blinking text keeps a focused window painting at the animation rate; once
// another window takes the focus the blink rests and no frame is painted
// until something changes.

#include "gui/term-window/tests/desktop-input-fixture.h"

namespace gui::term_window::testing {
namespace {

class UnfocusedRepaintDesktopTest : public DesktopInputTest {
 protected:
  std::string config_script() const override {
    return "return { enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
           "  cursor_blink_rate = 0, text_blink_rate = 500, automatically_reload_config = false }\n";
  }

  // Another client's window, mapped and made active by the window manager.
  void focus_another_window() {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(peer_)).data;
    const xcb_window_t other = xcb_generate_id(peer_);
    xcb_create_window(peer_, XCB_COPY_FROM_PARENT, other, screen->root, 0, 0, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(peer_, other);
    xcb_flush(peer_);
    xdotool({"windowactivate", "--sync", std::to_string(other)});
  }
};

TEST_F(UnfocusedRepaintDesktopTest, AnUnfocusedWindowSchedulesNoBlinkFrames) {
  open_focused_window();
  ASSERT_TRUE(pane_->write_input("printf '\\033[5mBLINK\\033[0m\\n'\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "BLINK\n" + std::string(kPromptText))) << screen_text(*pane_);
  const auto frames = [&] { return window()->frame_stats().frames_total; };
  const auto focused_start = frames();
  EXPECT_TRUE(turn_until([&] { return frames() >= focused_start + 6; }, 20s))
      << "a focused window with blinking text painted " << frames() - focused_start << " frames";

  focus_another_window();
  ASSERT_TRUE(turn_until([&] { return !window()->focused(); }, 20s)) << "the window kept the focus";
  // The frame of the focus change and a repaint already scheduled may come.
  turn_until([] { return false; }, 1500ms);
  const auto unfocused_start = frames();
  turn_until([] { return false; }, 2500ms);
  EXPECT_EQ(frames(), unfocused_start) << "frames painted while nothing changed";

  // Looked at again, it blinks again.
  xdotool({"windowactivate", "--sync", std::to_string(xid())});
  ASSERT_TRUE(turn_until([&] { return window()->focused(); }, 20s));
  const auto refocused = frames();
  EXPECT_TRUE(turn_until([&] { return frames() >= refocused + 6; }, 20s));
}

}  // namespace
}  // namespace gui::term_window::testing
