// Window events that change what the window shows without a key reaching
// the pane: a dead key starts a composition that the cursor shows at once,
// and the pointer leaving the window forgets the last mouse event; a size
// request that is never confirmed holds repaints back for a second only.

#include "gui/term-window/tests/desktop-input-fixture.h"

namespace gui::term_window::testing {
namespace {

class EventDispatchDesktopTest : public DesktopInputTest {
 protected:
  std::string config_script() const override {
    return "return { enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
           "  cursor_blink_rate = 0, automatically_reload_config = false,\n"
           "  colors = { compose_cursor = '#ff0000', cursor_bg = '#00ff00' } }\n";
  }
};

TEST_F(EventDispatchDesktopTest, ADeadKeyShowsItsCompositionAtTheCursorAtOnce) {
  // us-intl: the apostrophe key is a dead acute.
  auto layout = test_support::run_child({"setxkbmap", "-layout", "us", "-variant", "intl"},
                                        desktop_->env());
  ASSERT_TRUE(layout && layout->exit_status == 0);
  open_focused_window();
  const auto cursor_cell = [&] { return grab_cells(kPrompt.size(), 0, 1, 1); };
  const auto red_pixels = [](const Pixels& p) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < p.width * p.height; ++i) {
      n += p.rgb[i * 3] > 200 && p.rgb[i * 3 + 1] < 80 && p.rgb[i * 3 + 2] < 80;
    }
    return n;
  };
  ASSERT_TRUE(turn_until([&] { return red_pixels(cursor_cell()) == 0; })) << "a red cursor before composing";

  xdotool({"key", "dead_acute"});
  ASSERT_TRUE(turn_until([&] { return window()->composition().has_value(); }))
      << "the dead key started no composition";
  Pixels got;
  EXPECT_TRUE(turn_until([&] {
    got = cursor_cell();
    return red_pixels(got) > got.width * got.height / 4;
  }, 20s)) << "the cursor does not show the composition";

  xdotool({"key", "e"});
  ASSERT_TRUE(screen_shows(*pane_, std::string(kPrompt) + "\xc3\xa9")) << screen_text(*pane_);
  EXPECT_TRUE(turn_until([&] { return red_pixels(grab_cells(kPrompt.size() + 1, 0, 1, 1)) == 0; }));
}

TEST_F(EventDispatchDesktopTest, ThePointerLeavingTheWindowForgetsTheLastMouseEvent) {
  open_focused_window();
  mouse_to(3, 2);
  ASSERT_TRUE(turn_until([&] { return window()->mouse_input().current_mouse_event.has_value(); }))
      << "the pointer never moved over the window";
  // The desktop's bottom-right corner, past the window placed inside it.
  xdotool({"mousemove", "1020", "764"});
  EXPECT_TRUE(turn_until([&] { return !window()->mouse_input().current_mouse_event.has_value(); }, 20s))
      << "the last mouse event stayed after the pointer left";
}

// Without a window manager, asking the X server for the size the window has
// already brings no ConfigureNotify: the request is never confirmed.
class UnconfirmedResizeDesktopTest : public DesktopWindowTest {
 protected:
  void adjust_desktop(test_support::X11DesktopOptions& options) const override {
    options.window_manager = false;
  }
};

TEST_F(UnconfirmedResizeDesktopTest, ASizeRequestNeverConfirmedStopsHoldingRepaintsAfterASecond) {
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText)) << screen_text(*pane_);
  const auto& dims = window()->geometry().dimensions;
  window()->window()->notify(
      TermWindowNotif{TermWindowNotif::SetInnerSize{dims.pixel_width, dims.pixel_height}});
  const auto not_confirmed = [] {
    for (const auto& record : test_support::CaptureLogger::instance().records()) {
      if (record.message == "a size request was not confirmed in time") return true;
    }
    return false;
  };
  const auto frames = window()->frame_stats().frames_total;
  ASSERT_TRUE(pane_->write_input("echo AFTER\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "AFTER\n" + std::string(kPromptText))) << screen_text(*pane_);
  EXPECT_TRUE(turn_until([&] { return not_confirmed() && window()->frame_stats().frames_total > frames; }, 20s))
      << "the output was never painted";

  // A font size change is no longer held back either.
  ASSERT_TRUE(window()->perform_key_assignment(
      pane_, config::KeyAssignment(config::KeyAssignment::Kind::IncreaseFontSize)).has_value());
  EXPECT_TRUE(turn_until([&] { return window()->font_scale() > 1.05; }, 20s)) << window()->font_scale();
}

}  // namespace
}  // namespace gui::term_window::testing
