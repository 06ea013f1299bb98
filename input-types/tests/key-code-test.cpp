/*
 * Pins how logical keys (KeyCode) and keyboard positions (PhysKeyCode) are numbered, compared,
 * sent over the wire and mapped onto each other. Much of it is table-driven: a row holds an input
 * and the expected answer, with nullopt where there is none, and a loop prints the key when a row
 * fails. Two loops go further and walk whole index ranges, to check that wire entries and physical
 * keys come back as themselves apart from listed exceptions.
 */
#include "input-types/key-code.h"

#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "input-types/tests/printers.h"

namespace input_types {
namespace {

using K = KeyCode::Kind;
using P = PhysKeyCode;

// These numbers are fixed points: a kind inserted in the middle would shift those after it and
// break the checks. The last index is 74, so 75 is the first that kind_from_index refuses.
TEST(InputKeyCode, EventKindsKeepTheirVariantIndices) {
  EXPECT_EQ(static_cast<int>(K::Char), 0);
  EXPECT_EQ(static_cast<int>(K::Physical), 3);
  EXPECT_EQ(static_cast<int>(K::Numpad), 39);
  EXPECT_EQ(static_cast<int>(K::Function), 46);
  EXPECT_EQ(static_cast<int>(K::KeyPadBegin), 74);
  EXPECT_EQ(KeyCode::kind_from_index(46), K::Function);
  EXPECT_EQ(KeyCode::kind_from_index(75), std::nullopt);
}

TEST(InputKeyCode, KindNames) {
  EXPECT_EQ(kind_name(K::Hyper), "Hyper");
  EXPECT_EQ(kind_name(K::ApplicationDownArrow), "ApplicationDownArrow");
  EXPECT_EQ(kind_name(K::KeyPadBegin), "KeyPadBegin");
  EXPECT_EQ(kind_name(K::InternalPasteEnd), "InternalPasteEnd");
}

// The wire table: the control keys and keypad digits have entries of their
// own, Function sits at 59 and the paste markers close the table.
TEST(InputKeyCode, WireTable) {
  // An index of nullopt marks a key that cannot be sent. Its name is left empty and is not
  // checked, because the loop moves on before using it.
  struct Case {
    KeyCode key;
    std::optional<std::uint32_t> index;
    std::string_view name;
  };
  const Case cases[] = {
      {KeyCode::Char('a'), 0, "Char"},
      {KeyCode(K::Hyper), 1, "Hyper"},
      {KeyCode::Char(KeyCode::kBackspace), 5, "Backspace"},
      {KeyCode::Char(KeyCode::kTab), 6, "Tab"},
      {KeyCode::Char(KeyCode::kEnter), 8, "Enter"},
      {KeyCode::Char(KeyCode::kEscape), 10, "Escape"},
      {KeyCode(K::Menu), 19, "Menu"},
      {KeyCode(K::RightMenu), 21, "RightMenu"},
      {KeyCode(K::Pause), 22, "Pause"},
      {KeyCode::Char(KeyCode::kDelete), 37, "Delete"},
      {KeyCode(K::Sleep), 42, "Sleep"},
      {KeyCode::Numpad(0), 43, "Numpad0"},
      {KeyCode::Numpad(9), 52, "Numpad9"},
      {KeyCode(K::Multiply), 53, "Multiply"},
      {KeyCode::Function(12), 59, "Function"},
      {KeyCode(K::KeyPadBegin), 87, "KeyPadBegin"},
      {KeyCode(K::InternalPasteStart), 88, "InternalPasteStart"},
      {KeyCode(K::InternalPasteEnd), 89, "InternalPasteEnd"},
      // Keys that only the window layer sees.
      {KeyCode::Composed("ab"), std::nullopt, ""},
      {KeyCode::RawCode(42), std::nullopt, ""},
      {KeyCode::Physical(P::A), std::nullopt, ""},
      {KeyCode(K::VoidSymbol), std::nullopt, ""},
      {KeyCode::Numpad(10), std::nullopt, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.key.wire_index(), c.index) << c.key.debug_text();
    if (!c.index) continue;
    EXPECT_EQ(KeyCode::wire_name(*c.index), c.name);
    // Picks the payload to send with the index: the character if there is one, else the function
    // number, else 0. Function(12) yields 12, while Numpad(9) yields 0, since entry 52 already
    // stands for that digit.
    const std::uint32_t value = c.key.as_char().value_or(c.key.as_function().value_or(0));
    EXPECT_EQ(KeyCode::from_wire(*c.index, value), c.key) << c.name;
  }
  // Entries run from 0 to 89, so 90 is the first unknown one. It gives no key, and its name is a
  // question mark.
  EXPECT_EQ(KeyCode::from_wire(90), std::nullopt);
  EXPECT_EQ(KeyCode::wire_name(90), "?");
  // A control character sent as a plain Char is the same key as its entry.
  EXPECT_EQ(KeyCode::from_wire(0, 13), KeyCode::from_wire(8));
}

TEST(InputKeyCode, EveryWireEntryRoundTrips) {
  for (std::uint32_t i = 0; i < KeyCode::kWireCount; ++i) {
    // Entry 0 needs a character without an entry of its own: 13 would come back as entry 8 and
    // fail the comparison, while 'x' stays at 0. For the function entry, 3 is the key number.
    const std::optional<KeyCode> key = KeyCode::from_wire(i, i == 0 ? 'x' : 3);
    ASSERT_TRUE(key.has_value()) << i;
    EXPECT_EQ(key->wire_index(), i) << KeyCode::wire_name(i);
  }
}

TEST(InputPhysKeyCode, NumberingIsTheWireOrder) {
  EXPECT_EQ(P(P::A).index(), 0);
  EXPECT_EQ(P(P::Backspace).index(), 7);
  EXPECT_EQ(P(P::F10).index(), 15);
  EXPECT_EQ(P(P::Delete).index(), 38);
  EXPECT_EQ(P(P::K0).index(), 49);
  EXPECT_EQ(P(P::VolumeMute).index(), 87);
  EXPECT_EQ(P(P::Z).index(), 119);
  // Z holds the last number, 119, so 120 is the first index without a key.
  EXPECT_EQ(P::from_index(119), P::Z);
  EXPECT_EQ(P::from_index(120), std::nullopt);
  EXPECT_EQ(P(P::KeypadAdd).variant_name(), "KeypadAdd");
  EXPECT_EQ(fmt::format("{}", P(P::KeypadAdd)), "KeypadAdd");
}

TEST(InputKeyCode, EqualityComparesKindAndPayload) {
  EXPECT_EQ(KeyCode::Char('a'), KeyCode::Char('a'));
  EXPECT_NE(KeyCode::Char('a'), KeyCode::Char('A'));
  // The payload is 1 on both sides; the kind alone keeps them apart.
  EXPECT_NE(KeyCode::Numpad(1), KeyCode::Function(1));
  EXPECT_EQ(KeyCode::Composed("ab"), KeyCode::Composed("ab"));
  EXPECT_NE(KeyCode::Composed("ab"), KeyCode::Composed("ba"));
  EXPECT_EQ(KeyCode(K::PageUp), KeyCode(K::PageUp));
  // A Function key built from its kind alone has payload 0.
  EXPECT_EQ(KeyCode(K::Function), KeyCode::Function(0));

  // Lookup in the set needs a hash that agrees with equality. The character a and the composed
  // text "a" must remain two separate entries.
  std::unordered_set<KeyCode> set{KeyCode::Char('a'), KeyCode::Composed("a"), KeyCode(K::Help)};
  EXPECT_EQ(set.count(KeyCode::Char('a')), 1u);
  EXPECT_EQ(set.count(KeyCode::Composed("a")), 1u);
  EXPECT_EQ(set.count(KeyCode::Char('b')), 0u);
}

TEST(InputKeyCode, CharIsAlwaysAScalarValue) {
  // 0xD800 is a surrogate and 0x110000 lies just past the end of Unicode, so both become the
  // replacement character U+FFFD. 0x10FFFF is the highest scalar value and is kept.
  EXPECT_EQ(KeyCode::Char(0xD800).as_char(), U'\uFFFD');
  EXPECT_EQ(KeyCode::Char(0x110000).as_char(), U'\uFFFD');
  EXPECT_EQ(KeyCode::Char(0x10FFFF).as_char(), char32_t{0x10FFFF});
}

TEST(InputKeyCode, PayloadAccessorsAnswerOnlyForTheirKind) {
  const KeyCode f5 = KeyCode::Function(5);
  EXPECT_EQ(f5.as_function(), 5);
  EXPECT_EQ(f5.as_numpad(), std::nullopt);
  EXPECT_EQ(f5.as_char(), std::nullopt);
  // Composed text is handed out by pointer, so a wrong kind answers with null here and with
  // nullopt in the other accessors.
  EXPECT_EQ(f5.as_composed(), nullptr);
  EXPECT_EQ(KeyCode::RawCode(77).as_raw_code(), 77u);
  EXPECT_EQ(KeyCode::Physical(P::Tab).as_physical(), P::Tab);
}

TEST(InputKeyCode, FromText) {
  // Text that is exactly one UTF-8 character becomes a Char; several characters or none become
  // Composed. Characters count, not bytes: this one takes two bytes and the emoji below takes
  // four.
  EXPECT_EQ(KeyCode::from_text("\xc3\xa9"), KeyCode::Char(U'é'));
  EXPECT_EQ(KeyCode::from_text("ab"), KeyCode::Composed("ab"));
  EXPECT_EQ(KeyCode::from_text(""), KeyCode::Composed(""));
  EXPECT_EQ(KeyCode::from_text("\xf0\x9f\x98\x80"), KeyCode::Char(U'\U0001F600'));
  // A lone continuation byte is no character: kept as it came.
  EXPECT_EQ(KeyCode::from_text("\x80"), KeyCode::Composed("\x80"));
}

// Holds expected modifiers as well as an expected key, because folding a letter also uses up
// SHIFT.
struct ShiftCase {
  KeyCode key;
  Modifiers modifiers;
  KeyCode expected_key;
  Modifiers expected_modifiers;
};

TEST(InputKeyCode, NormalizeShiftFoldsOnlyLetters) {
  const Modifiers S = Modifiers::SHIFT;
  const Modifiers C = Modifiers::CTRL;
  const Modifiers LS = Modifiers::LEFT_SHIFT;
  // SHIFT is both the trigger and what gets removed. 'z' with SHIFT and LEFT_SHIFT becomes 'Z'
  // with LEFT_SHIFT left over, but LEFT_SHIFT alone changes nothing. 'A' is already upper case and
  // still loses SHIFT. For '!', é, named keys and composed text, SHIFT stays, as the key does not
  // express it.
  const std::vector<ShiftCase> cases = {
      {KeyCode::Char('a'), S | C, KeyCode::Char('A'), C},
      {KeyCode::Char('A'), S, KeyCode::Char('A'), Modifiers::NONE},
      {KeyCode::Char('z'), S | LS, KeyCode::Char('Z'), LS},
      {KeyCode::Char('!'), S, KeyCode::Char('!'), S},
      {KeyCode::Char(U'é'), S, KeyCode::Char(U'é'), S},
      {KeyCode::Char('a'), LS, KeyCode::Char('a'), LS},
      {KeyCode::Char('a'), C, KeyCode::Char('a'), C},
      {KeyCode(K::PageUp), S, KeyCode(K::PageUp), S},
      {KeyCode::Composed("ab"), S, KeyCode::Composed("ab"), S},
  };
  for (const ShiftCase& c : cases) {
    auto [key, modifiers] = c.key.normalize_shift(c.modifiers);
    EXPECT_EQ(key, c.expected_key) << c.key.to_string();
    EXPECT_EQ(modifiers, c.expected_modifiers) << c.key.to_string();
  }
}

TEST(InputKeyCode, ToPhys) {
  struct Case {
    KeyCode key;
    std::optional<PhysKeyCode> expected;
  };
  // Letters map to the same position in either case, and control characters to the key that types
  // them. '!' has no position of its own, so it gives nothing. Numpad digits stop at 9 and
  // function keys run from 1 to 20. The generic Shift, Control and Alt resolve to the left-hand
  // key.
  const std::vector<Case> cases = {
      {KeyCode::Char('A'), P::A},
      {KeyCode::Char('a'), P::A},
      {KeyCode::Char('z'), P::Z},
      {KeyCode::Char('0'), P::K0},
      {KeyCode::Char('9'), P::K9},
      {KeyCode::Char(8), P::Backspace},
      {KeyCode::Char(9), P::Tab},
      {KeyCode::Char(13), P::Return},
      {KeyCode::Char(27), P::Escape},
      {KeyCode::Char(127), P::Delete},
      {KeyCode::Char(' '), P::Space},
      {KeyCode::Char('`'), P::Grave},
      {KeyCode::Char('\\'), P::Backslash},
      {KeyCode::Char('!'), std::nullopt},
      {KeyCode::Char(U'é'), std::nullopt},
      {KeyCode::Physical(P::F23), P::F23},
      {KeyCode::Numpad(0), P::Keypad0},
      {KeyCode::Numpad(9), P::Keypad9},
      {KeyCode::Numpad(10), std::nullopt},
      {KeyCode::Function(0), std::nullopt},
      {KeyCode::Function(1), P::F1},
      {KeyCode::Function(10), P::F10},
      {KeyCode::Function(20), P::F20},
      {KeyCode::Function(21), std::nullopt},
      {KeyCode(K::Shift), P::LeftShift},
      {KeyCode(K::RightShift), P::RightShift},
      {KeyCode(K::Control), P::LeftControl},
      {KeyCode(K::Alt), P::LeftAlt},
      {KeyCode(K::RightAlt), P::RightAlt},
      {KeyCode(K::Clear), P::KeypadClear},
      {KeyCode(K::Multiply), P::KeypadMultiply},
      {KeyCode(K::Divide), P::KeypadDivide},
      {KeyCode(K::VolumeDown), P::VolumeDown},
      {KeyCode(K::LeftWindows), P::LeftWindows},
      {KeyCode::Composed("ab"), std::nullopt},
      {KeyCode::RawCode(5), std::nullopt},
      {KeyCode(K::Super), std::nullopt},
      {KeyCode(K::PrintScreen), std::nullopt},
      {KeyCode(K::ApplicationUpArrow), std::nullopt},
      {KeyCode(K::KeyPadHome), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.key.to_phys(), c.expected) << c.key.debug_text();
  }
}

TEST(InputPhysKeyCode, ToKeyCode) {
  struct Case {
    PhysKeyCode phys;
    KeyCode expected;
  };
  // This direction reaches further than to_phys: F24 becomes Function(24), though Function(21)
  // already has no way back. Distinct positions may share a result, as Return and KeypadEnter both
  // give character 13. The Function position has no logical counterpart here and stays wrapped as
  // a Physical key.
  const std::vector<Case> cases = {
      {P::A, KeyCode::Char('a')},
      {P::Q, KeyCode::Char('q')},
      {P::K5, KeyCode::Char('5')},
      {P::Equal, KeyCode::Char('=')},
      {P::KeypadEquals, KeyCode::Char('=')},
      {P::KeypadEnter, KeyCode::Char(13)},
      {P::Return, KeyCode::Char(13)},
      {P::KeypadDelete, KeyCode::Char(127)},
      {P::Space, KeyCode::Char(' ')},
      {P::Quote, KeyCode::Char('\'')},
      {P::F1, KeyCode::Function(1)},
      {P::F9, KeyCode::Function(9)},
      {P::F10, KeyCode::Function(10)},
      {P::F24, KeyCode::Function(24)},
      {P::Keypad7, KeyCode::Numpad(7)},
      {P::KeypadClear, KeyCode(K::Clear)},
      {P::KeypadAdd, KeyCode(K::Add)},
      {P::Function, KeyCode::Physical(P::Function)},
      {P::LeftShift, KeyCode(K::LeftShift)},
      {P::CapsLock, KeyCode(K::CapsLock)},
      {P::VolumeUp, KeyCode(K::VolumeUp)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.phys.to_key_code(), c.expected) << c.phys.variant_name();
  }
}

// Every physical key maps to a key that maps back to it, except where two
// positions produce the same key or the key has no way back.
TEST(InputPhysKeyCode, RoundTripsThroughTheLogicalKey) {
  // Each pair is the starting key and what the round trip yields. KeypadEnter becomes character
  // 13, which maps to Return; F21 becomes Function(21), which maps to nothing.
  const std::vector<std::pair<PhysKeyCode, std::optional<PhysKeyCode>>> exceptions = {
      {P::KeypadEnter, P::Return}, {P::KeypadDelete, P::Delete}, {P::KeypadEquals, P::Equal},
      {P::F21, std::nullopt},      {P::F22, std::nullopt},       {P::F23, std::nullopt},
      {P::F24, std::nullopt},
  };
  for (std::uint32_t i = 0; i < PhysKeyCode::kCount; ++i) {
    const PhysKeyCode phys = *PhysKeyCode::from_index(i);
    // A key is expected to return to itself unless listed above, so a newly added key is checked
    // without touching this test.
    std::optional<PhysKeyCode> expected = phys;
    for (const auto& [from, to] : exceptions) {
      if (from == phys) expected = to;
    }
    EXPECT_EQ(phys.to_key_code().to_phys(), expected) << phys.variant_name();
  }
}

TEST(InputKeyCode, DebugTextHidesTypedText) {
  EXPECT_EQ(KeyCode::Char('x').debug_text(), "Char(<redacted>)");
  // Composed text prints under the same label as a single character, so the output shows neither
  // the text nor that it was longer than one character.
  EXPECT_EQ(KeyCode::Composed("secret").debug_text(), "Char(<redacted>)");
  EXPECT_EQ(KeyCode::Function(5).debug_text(), "Function(5)");
  EXPECT_EQ(KeyCode::Numpad(3).debug_text(), "Numpad(3)");
  EXPECT_EQ(KeyCode::RawCode(66).debug_text(), "RawCode(66)");
  EXPECT_EQ(KeyCode::Physical(P::K0).debug_text(), "Physical(K0)");
  EXPECT_EQ(fmt::format("{}", KeyCode(K::PageUp)), "PageUp");
}

}  // namespace
}  // namespace input_types
