/*
 * Runs keysym_to_keycode over a table that pairs X keysyms with the KeyCode they must give, from
 * letters inside and outside ASCII to keypad, modifier, media and function keys, with dead keys,
 * Multi_key, the level-three shift and NoSymbol required to give none.
 */
#include "window/keyboard/keysym-to-keycode.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include "input-types/tests/printers.h"

namespace window::keyboard {
namespace {

using input_types::KeyCode;
using K = KeyCode::Kind;

TEST(KeysymToKeycode, Table) {
  struct Case {
    std::uint32_t keysym;
    // Nullopt is an expected result here, not a row to skip: the comparison below demands that the
    // function return none as well.
    std::optional<KeyCode> key;
  };
  const Case cases[] = {
      {XKB_KEY_a, KeyCode::Char('a')},
      {XKB_KEY_eacute, KeyCode::Char(U'é')},
      {XKB_KEY_Cyrillic_es, KeyCode::Char(U'с')},
      {XKB_KEY_KP_1, KeyCode::Char('1')},  // has a Unicode value
      {XKB_KEY_Return, KeyCode::Char(KeyCode::kEnter)},
      {XKB_KEY_KP_Enter, KeyCode::Char(KeyCode::kEnter)},
      {XKB_KEY_ISO_Left_Tab, KeyCode::Char(KeyCode::kTab)},
      {XKB_KEY_BackSpace, KeyCode::Char(KeyCode::kBackspace)},
      {XKB_KEY_Escape, KeyCode::Char(KeyCode::kEscape)},
      {XKB_KEY_KP_Delete, KeyCode::Char(KeyCode::kDelete)},
      {XKB_KEY_Prior, KeyCode(K::PageUp)},
      {XKB_KEY_Menu, KeyCode(K::Applications)},
      {XKB_KEY_KP_Left, KeyCode(K::ApplicationLeftArrow)},
      {XKB_KEY_KP_Begin, KeyCode(K::KeyPadBegin)},
      {XKB_KEY_KP_Separator, KeyCode::Char(',')},  // its Unicode value comes first
      {XKB_KEY_KP_Multiply, KeyCode::Char('*')},
      {XKB_KEY_Control_R, KeyCode(K::Control)},
      {XKB_KEY_Super_L, KeyCode(K::Super)},
      {XKB_KEY_VoidSymbol, KeyCode(K::VoidSymbol)},
      {XKB_KEY_XF86AudioMute, KeyCode(K::VolumeMute)},
      {XKB_KEY_XF86Paste, KeyCode(K::Paste)},
      {XKB_KEY_F1, KeyCode::Function(1)},
      {XKB_KEY_F24, KeyCode::Function(24)},
      {0xFFD6, std::nullopt},  // past F24
      {XKB_KEY_Left, KeyCode(K::LeftArrow)},
      {XKB_KEY_KP_Up, KeyCode(K::ApplicationUpArrow)},
      {XKB_KEY_KP_0, KeyCode::Char('0')},  // its Unicode value comes first
      {XKB_KEY_dead_grave, std::nullopt},
      {XKB_KEY_dead_acute, std::nullopt},
      {XKB_KEY_Multi_key, std::nullopt},
      {XKB_KEY_ISO_Level3_Shift, std::nullopt},
      {XKB_KEY_NoSymbol, std::nullopt},
  };
  // EXPECT lets the loop go on after a mismatch, so one run reports every wrong row. The keysym is
  // printed in hex, the form in which 0xFFD6 stands in the table.
  for (const Case& c : cases) {
    EXPECT_EQ(keysym_to_keycode(c.keysym), c.key) << std::hex << c.keysym;
  }
}

}  // namespace
}  // namespace window::keyboard
