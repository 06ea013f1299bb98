// What the code in an in-process pane receives for the GUI's keys and mouse
// events: positional modifier bits dropped, button flags, control letters
// in upper case.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mux/term-pane/input-conversion.h"

namespace mux {
namespace {

using input_types::KeyCode;
using input_types::Modifiers;
using vantile::InputEvent;
using vantile::MouseButtonSet;

// Conversion drops the bits that tell left from right and the enhanced-key bit, and leaves the
// plain modifier that goes with them.
TEST(InputConversionTest, ModifiersLoseTheirPositionalAndEnhancedBits) {
  struct Case {
    Modifiers given;
    Modifiers expected;
  };
  // The last two rows show that the conversion removes certain bits instead of keeping a fixed
  // list. LEADER stays beside SUPER, and the unnamed high bits 0xE000 pass through, so that value
  // with CTRL (0x0008) comes out as 0xE008.
  const std::vector<Case> cases = {
      {Modifiers::NONE, Modifiers::NONE},
      {Modifiers::CTRL | Modifiers::LEFT_CTRL, Modifiers::CTRL},
      {Modifiers::SHIFT | Modifiers::RIGHT_SHIFT | Modifiers::ENHANCED_KEY, Modifiers::SHIFT},
      {Modifiers::ALT | Modifiers::LEFT_ALT | Modifiers::RIGHT_ALT, Modifiers::ALT},
      {Modifiers::SUPER | Modifiers::LEADER, Modifiers::SUPER | Modifiers::LEADER},
      {Modifiers::from_bits(0xE000) | Modifiers::CTRL, Modifiers::from_bits(0xE008)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toolkit_modifiers(c.given), c.expected) << c.given.debug_text();
  }
}

TEST(InputConversionTest, MouseButtonsBecomeToolkitFlags) {
  using Kind = term::MouseButton::Kind;
  struct Case {
    Kind kind;
    std::uint16_t flags;
  };
  // Up and left are the down and right values with 0x40 added: 0x10 becomes 0x50 and 0x20 becomes
  // 0x60.
  const std::vector<Case> cases = {
      {Kind::Left, 0x02},       {Kind::Middle, 0x08},    {Kind::Right, 0x04},
      {Kind::WheelUp, 0x50},    {Kind::WheelDown, 0x10}, {Kind::WheelLeft, 0x60},
      {Kind::WheelRight, 0x20}, {Kind::None, 0x00},
  };
  for (const Case& c : cases) {
    // The second value is 3 for every kind, so the differences among the expected flags come from
    // the kind alone.
    term::MouseButton button{c.kind, 3};
    EXPECT_EQ(toolkit_mouse_buttons(button).bits(), c.flags) << button.debug_string();
  }
}

TEST(InputConversionTest, MouseEventKeepsCellAndModifiersAndDropsKindAndPixels) {
  term::MouseEvent release;
  release.kind = term::MouseEventKind::Release;
  // 0x10005 is 65541, and 65541 - 65536 leaves the 5 expected below.
  release.x = 0x1'0005;  // truncated to 16 bits
  release.y = 7;
  release.x_pixel_offset = 3;
  release.y_pixel_offset = 4;
  release.button = term::MouseButton::right();
  release.modifiers = Modifiers::SHIFT;
  // The result has room for the cell, buttons and modifiers only, so the code drawing in the pane
  // cannot tell this release from a press by the event alone.
  const vantile::MouseInput converted = toolkit_mouse(release);
  EXPECT_EQ(converted, (vantile::MouseInput{5, 7, MouseButtonSet::BUTTON_RIGHT, Modifiers::SHIFT}));
}

TEST(InputConversionTest, OnlyAPlainControlLetterTurnsUpperCase) {
  struct Case {
    std::string name;
    InputEvent given;
    InputEvent expected;
  };
  // The letter changes only when CTRL is the sole modifier: adding SHIFT keeps 'a' as it is. Both
  // ends of the alphabet are tried, and digits, unmodified letters and pastes must come back equal
  // to what went in.
  const std::vector<Case> cases = {
      {"ctrl-a", InputEvent::key(KeyCode::Char('a'), Modifiers::CTRL),
       InputEvent::key(KeyCode::Char('A'), Modifiers::CTRL)},
      {"ctrl-z", InputEvent::key(KeyCode::Char('z'), Modifiers::CTRL),
       InputEvent::key(KeyCode::Char('Z'), Modifiers::CTRL)},
      {"ctrl-shift-a", InputEvent::key(KeyCode::Char('a'), Modifiers::CTRL | Modifiers::SHIFT),
       InputEvent::key(KeyCode::Char('a'), Modifiers::CTRL | Modifiers::SHIFT)},
      {"ctrl-1", InputEvent::key(KeyCode::Char('1'), Modifiers::CTRL),
       InputEvent::key(KeyCode::Char('1'), Modifiers::CTRL)},
      {"plain a", InputEvent::key(KeyCode::Char('a')), InputEvent::key(KeyCode::Char('a'))},
      {"paste", InputEvent::paste("a"), InputEvent::paste("a")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(upper_case_control_letter(c.given), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace mux
