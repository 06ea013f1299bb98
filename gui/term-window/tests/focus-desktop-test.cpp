// The window's focus and keyboard state on a real desktop: a focus change
// has the status handlers run at once and, lost, forgets where the pointer
// was over each pane; regained, it starts the cursor's blink again; and a
// lock changed without a key reaching the window still shows in its
// modifiers and LEDs.

#include "gui/term-window/tests/desktop-input-fixture.h"
#include "window/keyboard/xcb-xkb.h"

namespace gui::term_window::testing {
namespace {

class FocusDesktopTest : public DesktopInputTest {
 protected:
  // The status says whether the window has the focus; it runs on its own
  // interval only once a minute, so what changes it sooner is the focus.
  std::string config_script() const override {
    return "local corvane = require 'corvane'\n"
           "corvane.on('update-status', function(window, pane)\n"
           "  window:set_right_status(window:is_focused() and 'focused' or 'unfocused')\n"
           "end)\n"
           "return { enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
           "  cursor_blink_rate = 800, automatically_reload_config = false,\n"
           "  status_update_interval = 60000 }\n";
  }

  void focus_event(bool focused) {
    auto w = window();
    const window::NativeWindow handle = *w->window();
    auto done = w->dispatch_window_event(window::event::FocusChanged{focused}, handle);
    ASSERT_TRUE(done.has_value()) << done.error().to_string();
  }
};

TEST_F(FocusDesktopTest, AFocusChangeRunsTheStatusHandlersAtOnce) {
  open_focused_window();
  EXPECT_TRUE(turn_until([&] { return window()->right_status() == "focused"; }, 20s))
      << "the status says " << window()->right_status();
  focus_event(false);
  EXPECT_TRUE(turn_until([&] { return window()->right_status() == "unfocused"; }, 20s))
      << "the status says " << window()->right_status();
  focus_event(true);
  EXPECT_TRUE(turn_until([&] { return window()->right_status() == "focused"; }, 20s))
      << "the status says " << window()->right_status();
}

TEST_F(FocusDesktopTest, LosingTheFocusForgetsThePointerOverThePaneAndRegainingItRestartsTheBlink) {
  open_focused_window();
  mouse_to(3, 2);
  const mux::PaneId pane = pane_->pane_id();
  ASSERT_TRUE(turn_until([&] { return window()->views().pane(pane).mouse_terminal_coords.has_value(); }))
      << "the pointer never moved over the pane";

  focus_event(false);
  EXPECT_FALSE(window()->views().pane(pane).mouse_terminal_coords.has_value());
  EXPECT_FALSE(window()->mouse_input().is_click_to_focus);

  const auto before = std::chrono::steady_clock::now();
  focus_event(true);
  EXPECT_GE(window()->animations().cursor_changed_at, before) << "the cursor's blink went on from before";
}

// XKB's LatchLockState locks Caps Lock as a key would, but no key event
// reaches the window: only the keyboard's state notification tells it.
TEST_F(FocusDesktopTest, ALockChangedWithoutAKeyShowsInTheWindowsModifiersAndLeds) {
  open_focused_window();
  auto* used = xcb_xkb_use_extension_reply(peer_, xcb_xkb_use_extension(peer_, 1, 0), nullptr);
  ASSERT_NE(used, nullptr);
  std::free(used);
  const auto leds = [&] {
    const auto& seen = window()->key_input().modifiers_and_leds;
    return seen ? seen->second : input_types::KeyboardLedState{};
  };
  ASSERT_FALSE(leds().contains(input_types::KeyboardLedState::CAPS_LOCK));
  const auto frames = window()->frame_stats().frames_total;

  const auto lock = [&](bool on) {
    auto cookie = xcb_xkb_latch_lock_state_checked(peer_, XCB_XKB_ID_USE_CORE_KBD, XCB_MOD_MASK_LOCK,
                                                   on ? XCB_MOD_MASK_LOCK : 0, 0, 0, 0, 0, 0);
    xcb_generic_error_t* error = xcb_request_check(peer_, cookie);
    EXPECT_EQ(error, nullptr);
    std::free(error);
  };
  lock(true);
  EXPECT_TRUE(turn_until([&] { return leds().contains(input_types::KeyboardLedState::CAPS_LOCK); }, 20s))
      << "the window never saw Caps Lock";
  EXPECT_TRUE(turn_until([&] { return window()->frame_stats().frames_total > frames; }, 20s))
      << "the window did not repaint";
  lock(false);
  EXPECT_TRUE(turn_until([&] { return !leds().contains(input_types::KeyboardLedState::CAPS_LOCK); }, 20s));
}

}  // namespace
}  // namespace gui::term_window::testing
