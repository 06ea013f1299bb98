/*
 * Covers the text form of keys: to_string and from_str for logical and physical keys, the parse
 * error messages, and the table of registered physical names. Tables fix single spellings, and
 * loops then check that printed names parse back to the same key. The two directions are not full
 * mirrors, since some printed forms cannot be read back and some keys accept several spellings.
 */
#include <gtest/gtest.h>

#include "input-types/tests/printers.h"

#include "input-types/key-code.h"
#include "input-types/phys-key-names.h"

namespace input_types {
namespace {

using K = KeyCode::Kind;
using P = PhysKeyCode;

TEST(InputKeyCodeText, ToString) {
  struct Case {
    KeyCode key;
    std::string expected;
  };
  // A character is printed as itself behind the "mapped:" prefix, even a control character, so
  // this text exposes what debug_text redacts. Physical keys print a registered name, so K0 gives
  // "0".
  const std::vector<Case> cases = {
      {KeyCode::Char('a'), "mapped:a"},
      {KeyCode::Char(13), "mapped:\r"},
      {KeyCode::Char(U'é'), "mapped:\xc3\xa9"},
      {KeyCode::Composed("ab"), "ab"},
      {KeyCode::RawCode(38), "raw:38"},
      {KeyCode::Physical(P::A), "A"},
      {KeyCode::Physical(P::K0), "0"},
      {KeyCode::Physical(P::F21), "F21"},
      {KeyCode::Numpad(7), "Numpad7"},
      {KeyCode::Function(12), "F12"},
      {KeyCode(K::PageUp), "PageUp"},
      {KeyCode(K::LeftWindows), "LeftWindows"},
      {KeyCode(K::KeyPadBegin), "KeyPadBegin"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key.to_string(), c.expected);
}

TEST(InputKeyCodeText, Parse) {
  struct Case {
    std::string_view text;
    KeyCode expected;
  };
  // Numbers may have a plus sign or leading zeros: "F+5" and "F005" both mean function key 5. A
  // lone "F" has no number and is read as the letter, like other single characters.
  const std::vector<Case> cases = {
      {"Backspace", KeyCode::Char(8)},
      {"Tab", KeyCode::Char(9)},
      {"Enter", KeyCode::Char(13)},
      {"Return", KeyCode::Char(13)},
      {"Escape", KeyCode::Char(27)},
      {"Delete", KeyCode::Char(127)},
      {"Hyper", KeyCode(K::Hyper)},
      {"PageDown", KeyCode(K::PageDown)},
      {"ApplicationDownArrow", KeyCode(K::ApplicationDownArrow)},
      {"MediaPlayPause", KeyCode(K::MediaPlayPause)},
      {"Numpad9", KeyCode::Numpad(9)},
      {"Numpad0", KeyCode::Numpad(0)},
      {"Numpad+3", KeyCode::Numpad(3)},
      {"F24", KeyCode::Function(24)},
      {"F1", KeyCode::Function(1)},
      {"F+5", KeyCode::Function(5)},
      {"F005", KeyCode::Function(5)},
      {"F", KeyCode::Char('F')},
      {"a", KeyCode::Char('a')},
      {"\xc3\xa9", KeyCode::Char(U'é')},
      {"|", KeyCode::Char('|')},
  };
  for (const Case& c : cases) {
    auto parsed = KeyCode::from_str(c.text);
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error().to_string();
    EXPECT_EQ(*parsed, c.expected) << c.text;
  }
}

TEST(InputKeyCodeText, ParseErrors) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  // Parsing the number and checking its range are separate steps: F255 parses and then fails the
  // range 1 to 24, while F300 is already too large for the number type. A sign without digits is
  // invalid, and a bare "Numpad" has nothing to parse. Names are case-sensitive, hence "pageup"
  // fails, and KeyPadHome is refused although it is a kind.
  const std::vector<Case> cases = {
      {"F0", "Function key numbers must be in range 1-24"},
      {"F25", "Function key numbers must be in range 1-24"},
      {"F255", "Function key numbers must be in range 1-24"},
      {"F300", "parsing F<NUMBER>: number too large to fit in target type"},
      {"F-5", "parsing F<NUMBER>: invalid digit found in string"},
      {"Fx", "parsing F<NUMBER>: invalid digit found in string"},
      {"F+", "parsing F<NUMBER>: invalid digit found in string"},
      {"F 1", "parsing F<NUMBER>: invalid digit found in string"},
      {"Numpad", "parsing Numpad<NUMBER>: cannot parse integer from empty string"},
      {"Numpad10", "Numpad numbers must be in range 0-9"},
      {"Numpadx", "parsing Numpad<NUMBER>: invalid digit found in string"},
      {"KeyPadHome", "invalid KeyCode string KeyPadHome"},
      {"ab", "invalid KeyCode string ab"},
      {"", "invalid KeyCode string "},
      {"pageup", "invalid KeyCode string pageup"},
      {"Numpa", "invalid KeyCode string Numpa"},
  };
  for (const Case& c : cases) {
    auto parsed = KeyCode::from_str(c.text);
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error().to_string(), c.message) << c.text;
  }
}

TEST(InputKeyCodeText, NamedKindsRoundTrip) {
  // Walks the enum by number, so the kinds between these two must stay consecutive. A kind added
  // after ApplicationDownArrow is not covered.
  for (auto i = static_cast<int>(K::Hyper); i <= static_cast<int>(K::ApplicationDownArrow); ++i) {
    const KeyCode key(static_cast<K>(i));
    // The text of these two includes a number that a bare kind does not supply; Function would
    // carry 0, which is outside the accepted range 1 to 24.
    if (key.is(K::Numpad) || key.is(K::Function)) continue;
    auto parsed = KeyCode::from_str(key.to_string());
    ASSERT_TRUE(parsed) << key.to_string();
    EXPECT_EQ(*parsed, key);
  }
}

TEST(InputPhysKeyCodeText, RegisteredNames) {
  // There are more names than keys because a key may have several, as "a" and "A" show.
  EXPECT_EQ(phys_key_names().size(), 142u);
  EXPECT_EQ(P::from_str("a"), P::A);
  EXPECT_EQ(P::from_str("A"), P::A);
  EXPECT_EQ(P::from_str("0"), P::K0);
  EXPECT_EQ(P::from_str("KeypadEnter"), P::KeypadEnter);
  EXPECT_EQ(P::from_str("F20"), P::F20);
  // K0 is the variant name, not a registered one; the key is written "0".
  EXPECT_EQ(P::from_str("K0").error().to_string(), "invalid PhysKeyCode 'K0'");
  EXPECT_EQ(P::from_str("F21").error().to_string(), "invalid PhysKeyCode 'F21'");
  EXPECT_EQ(P::from_str("return").error().to_string(), "invalid PhysKeyCode 'return'");
  EXPECT_EQ(phys_key_name_by_code(P::F24), std::nullopt);
}

TEST(InputPhysKeyCodeText, EveryKeyPrintsANameThatParsesBack) {
  for (std::uint32_t i = 0; i < PhysKeyCode::kCount; ++i) {
    const PhysKeyCode key = *PhysKeyCode::from_index(i);
    const std::string name = key.to_string();
    // These four have no registered name, so to_string falls back to the variant name. from_str
    // rejects that text, so the round trip is skipped.
    if (key >= P::F21 && key <= P::F24) {
      EXPECT_EQ(name, key.variant_name());
      continue;
    }
    EXPECT_EQ(P::from_str(name), key) << name;
  }
  EXPECT_EQ(P(P::F21).to_string(), "F21");
  EXPECT_EQ(P(P::K7).to_string(), "7");
  EXPECT_EQ(P(P::Q).to_string(), P(P::Q).to_string());  // one choice per run
}

}  // namespace
}  // namespace input_types
