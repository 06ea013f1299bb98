// The key caps of the command palette in each style.

#include "gui/listings/key-caps.h"

#include <gtest/gtest.h>

#include "input-types/phys-key-code.h"

namespace gui::listings {
namespace {

using input_types::KeyCode;
using input_types::Modifiers;
using input_types::PhysKeyCode;
using Style = input_types::UIKeyCapRendering;
using Kind = KeyCode::Kind;

// Checks the texts shown on key caps, first for single keys and then for whole bindings with
// modifiers. Both tests walk a table of cases and pass the expected text as the failure message,
// to tell which case broke. This helper makes a physical key from its name; an unknown name fails
// at value().
KeyCode phys(const char* name) { return KeyCode::Physical(PhysKeyCode::from_str(name).value()); }

TEST(KeyCapText, EveryKindInTheLongAndTheSymbolStyles) {
  struct Case {
    KeyCode key;
    std::string unix_long;
    std::string apple;
  };
  const Case cases[] = {
      {KeyCode::Char(8), "Del", "\u232b"},
      {KeyCode::Char(9), "Tab", "\u21e5"},
      {KeyCode::Char(13), "Enter", "\u21b5"},
      {KeyCode::Char(27), "Esc", "\u238b"},
      {KeyCode::Char(127), "Esc", "\u238b"},
      {KeyCode::Char(' '), "Space", "\u2423"},
      {KeyCode::Char(1), "\\u{1}", "\\u{1}"},
      {KeyCode::Char(10), "\\n", "\\n"},
      {KeyCode::Char('a'), "A", "A"},
      {KeyCode::Char(U'\u00df'), "SS", "SS"},
      {KeyCode::Char('['), "[", "["},
      {Kind::LeftArrow, "\u2190", "\u2190"},
      {Kind::RightArrow, "\u2192", "\u2192"},
      {Kind::UpArrow, "\u2191", "\u2191"},
      {Kind::DownArrow, "\u2193", "\u2193"},
      {phys("UpArrow"), "\u2191", "\u2191"},
      {Kind::PageUp, "PageUp", "\u21de"},
      {Kind::PageDown, "PageDown", "\u21df"},
      {phys("PageDown"), "PageDown", "\u21df"},
      {phys("Space"), "Space", "\u2423"},
      {phys("A"), "A", "A"},
      {KeyCode::Function(5), "F5", "F5"},
      {KeyCode::Numpad(3), "Numpad3", "Numpad3"},
      {Kind::Insert, "Insert", "Insert"},
      {Kind::Copy, "Copy", "Copy"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(key_cap_text(c.key, Style::UnixLong), c.unix_long) << c.unix_long;
    // For a key alone the Emacs style equals the long one; the two differ in the modifiers, as the
    // next test shows with "S-C-X".
    EXPECT_EQ(key_cap_text(c.key, Style::Emacs), c.unix_long) << c.unix_long;
    EXPECT_EQ(key_cap_text(c.key, Style::AppleSymbols), c.apple) << c.unix_long;
  }
}

TEST(KeyBindingCapText, ModifiersInBitOrderAndTheShiftOfAnUpperCaseLetter) {
  struct Case {
    Modifiers mods;
    KeyCode key;
    Style style;
    std::string separator;
    std::string text;
  };
  const Modifiers ctrl_shift = Modifiers::CTRL | Modifiers::SHIFT;
  // Shift appears once, whether it comes from the modifiers, from the upper-case letter or from
  // both: the first three cases all give "Shift-Ctrl-P". "!" is no letter and adds none. The
  // modifier order is fixed, so CTRL | ALT | SHIFT reads "Shift-Alt-Ctrl", and the style picks the
  // names, as in "Super-T" and "Win-T".
  const Case cases[] = {
      {ctrl_shift, KeyCode::Char('p'), Style::UnixLong, "-", "Shift-Ctrl-P"},
      // Folded by the key table: Ctrl+Shift+p bound as CTRL with "P".
      {Modifiers::CTRL, KeyCode::Char('P'), Style::UnixLong, "-", "Shift-Ctrl-P"},
      {ctrl_shift, KeyCode::Char('P'), Style::UnixLong, "-", "Shift-Ctrl-P"},
      {Modifiers::CTRL, KeyCode::Char('p'), Style::UnixLong, "-", "Ctrl-P"},
      {Modifiers::CTRL, KeyCode::Char('!'), Style::UnixLong, "-", "Ctrl-!"},
      {Modifiers::SUPER, KeyCode::Char('t'), Style::UnixLong, "-", "Super-T"},
      {Modifiers::SUPER, KeyCode::Char('t'), Style::WindowsLong, "-", "Win-T"},
      {Modifiers::CTRL | Modifiers::ALT | Modifiers::SHIFT, Kind::UpArrow, Style::UnixLong, "-",
       "Shift-Alt-Ctrl-\u2191"},
      {ctrl_shift, KeyCode::Char('x'), Style::Emacs, "-", "S-C-X"},
      {ctrl_shift, KeyCode::Char('x'), Style::AppleSymbols, " ", "\U000F0636 \U000F0634 X"},
      {Modifiers::NONE, Kind::Copy, Style::UnixLong, "-", "Copy"},
      {Modifiers::NONE, KeyCode::Char('A'), Style::UnixLong, "-", "Shift-A"},
      {Modifiers::ALT, KeyCode::Char(13), Style::UnixLong, "-", "Alt-Enter"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(key_binding_cap_text(c.mods, c.key, c.separator, c.style), c.text) << c.text;
  }
}

}  // namespace
}  // namespace gui::listings
