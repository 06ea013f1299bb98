// The keyboard of an X11 connection, against Xvfb's core keyboard.

#include <clocale>
#include <cstdlib>
#include <vector>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include "input-types/tests/printers.h"
#include "test-support/xvfb-server.h"
#include "window/keyboard/keyboard-with-fallback.h"
#include "window/keyboard/xcb-xkb.h"

namespace window::keyboard {
namespace {

using input_types::KeyCode;
using input_types::KeyEvent;
using input_types::Modifiers;

TEST(KeyboardX11, CoreStateIsInForceOnlyWhileTheKeyIsProcessed) {
  if (!test_support::XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
  auto x = test_support::XvfbServer::start();
  ASSERT_TRUE(x.has_value()) << "Xvfb did not start";
  std::setlocale(LC_CTYPE, "C.UTF-8");

  xcb_connection_t* connection = xcb_connect(x->display().c_str(), nullptr);
  ASSERT_EQ(xcb_connection_has_error(connection), 0);
  auto selected = Keyboard::new_from_x11(connection);
  ASSERT_TRUE(selected.has_value()) << selected.error().to_string();
  EXPECT_GE(selected->first->device_id(), 0);
  EXPECT_GT(selected->second, 0);
  auto keyboard = KeyboardWithFallback::create(std::move(selected->first));
  ASSERT_TRUE(keyboard.has_value()) << keyboard.error().to_string();

  std::vector<KeyEvent> keys;
  const WindowEventSink sink = [&](WindowEvent e) {
    if (auto* k = std::get_if<KeyEvent>(&e)) keys.push_back(*k);
  };
  xcb_key_press_event_t press{};
  press.response_type = XCB_KEY_PRESS;
  press.detail = 38;  // the A key
  press.state = XCB_MOD_MASK_SHIFT;
  keyboard->process_xcb_key(press, true, sink);
  press.state = 0;
  keyboard->process_xcb_key(press, true, sink);
  press.state = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
  keyboard->process_xcb_key(press, true, sink);

  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].key, KeyCode::Char('A'));
  EXPECT_EQ(keys[0].modifiers, Modifiers::NONE);
  EXPECT_EQ(keys[1].key, KeyCode::Char('a'));
  EXPECT_EQ(keys[2].key, KeyCode::Char('a'));
  EXPECT_EQ(keys[2].modifiers, Modifiers::CTRL | Modifiers::ALT);
  // Afterwards the state holds the last XKB state notification again.
  EXPECT_FALSE(keyboard->selected().mod_is_active("Shift"));

  // An event that is no XKB notification changes nothing.
  xcb_generic_event_t other{};
  other.response_type = XCB_EXPOSE;
  auto status = keyboard->update_modifier_led_status(connection, other, 0xff);
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(status->has_value());
  xcb_disconnect(connection);
}

// Num Lock locked by the server (its XKB state notification) stays locked
// for a key whose core state carries it: the keypad types digits and the
// event carries the lit LED, as the kitty keyboard protocol reports it.
TEST(KeyboardX11, ALockedNumLockLightsItsLedForTheKey) {
  if (!test_support::XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
  auto x = test_support::XvfbServer::start();
  ASSERT_TRUE(x.has_value()) << "Xvfb did not start";
  xcb_connection_t* connection = xcb_connect(x->display().c_str(), nullptr);
  ASSERT_EQ(xcb_connection_has_error(connection), 0);
  auto selected = Keyboard::new_from_x11(connection);
  ASSERT_TRUE(selected.has_value()) << selected.error().to_string();
  const auto xkb_first_event = static_cast<std::uint8_t>(selected->second);
  auto keyboard = KeyboardWithFallback::create(std::move(selected->first));
  ASSERT_TRUE(keyboard.has_value()) << keyboard.error().to_string();

  xcb_xkb_state_notify_event_t notify{};
  notify.response_type = xkb_first_event;
  notify.xkbType = XCB_XKB_STATE_NOTIFY;
  notify.lockedMods = XCB_MOD_MASK_2;
  notify.mods = XCB_MOD_MASK_2;
  auto status = keyboard->update_modifier_led_status(
      connection, reinterpret_cast<const xcb_generic_event_t&>(notify), xkb_first_event);
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(status->has_value());
  EXPECT_EQ((*status)->second, input_types::KeyboardLedState::NUM_LOCK);

  std::vector<KeyEvent> keys;
  const WindowEventSink sink = [&](WindowEvent e) {
    if (auto* k = std::get_if<KeyEvent>(&e)) keys.push_back(*k);
  };
  xcb_key_press_event_t press{};
  press.response_type = XCB_KEY_PRESS;
  press.detail = 84;  // the keypad 5
  press.state = XCB_MOD_MASK_2;
  keyboard->process_xcb_key(press, true, sink);
  press.detail = 38;  // the A key, with Ctrl
  press.state = XCB_MOD_MASK_2 | XCB_MOD_MASK_CONTROL;
  keyboard->process_xcb_key(press, true, sink);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].key, KeyCode::Char('5'));
  EXPECT_EQ(keys[0].leds, input_types::KeyboardLedState::NUM_LOCK);
  EXPECT_EQ(keys[1].modifiers, Modifiers::CTRL);
  EXPECT_EQ(keys[1].leds, input_types::KeyboardLedState::NUM_LOCK);

  // A key whose core state has no Num Lock is typed without it.
  press.detail = 84;
  press.state = 0;
  keyboard->process_xcb_key(press, true, sink);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[2].leds, input_types::KeyboardLedState());
  xcb_disconnect(connection);
}

TEST(KeyboardX11, ModifiersFromTheCoreState) {
  EXPECT_EQ(modifiers_from_core_state(0x1 | 0x4 | 0x8 | 0x40),
            Modifiers::SHIFT | Modifiers::CTRL | Modifiers::ALT | Modifiers::SUPER);
  EXPECT_EQ(modifiers_from_core_state(0x2 | 0x10 | 0x80), Modifiers::NONE);  // Lock, Mod2, Mod5
}

}  // namespace
}  // namespace window::keyboard
