/*
 * Pins the numeric values, text forms and parsing of the modifier, keyboard LED and mouse button
 * bit sets. Three texts are kept apart: render() follows a separator and a style, to_string()
 * gives names joined by a bare bar, and debug_text() also shows unnamed bits in hex. The parse
 * tests cover accepted spellings and exact error messages, and a round trip links parse() to
 * to_string().
 */
#include "input-types/modifiers.h"

#include <gtest/gtest.h>

#include "input-types/tests/printers.h"

namespace input_types {
namespace {

using M = Modifiers;
using Style = UIKeyCapRendering;

// The literals are spelled out so that renumbering a constant fails here. Bit 0 of Modifiers has
// no name, which is why SHIFT is 2.
TEST(InputModifiers, BitValuesAreTheWireValues) {
  EXPECT_EQ(M::SHIFT.bits(), 2);
  EXPECT_EQ(M::LEADER.bits(), 128);
  EXPECT_EQ(M::RIGHT_SHIFT.bits(), 2048);
  EXPECT_EQ(M::ENHANCED_KEY.bits(), 4096);
  EXPECT_EQ(KeyboardLedState::CAPS_LOCK.bits(), 2);
  EXPECT_EQ(KeyboardLedState::NUM_LOCK.bits(), 4);
  EXPECT_EQ(MouseButtonSet::X2.bits(), 16);
}

struct RenderCase {
  Modifiers mods;
  std::string separator;
  // Asks for NONE when no bit is set. The row with from_bits(1) expects an empty text despite it,
  // because a bit is set there and merely has no name.
  bool want_none;
  // Without a style the constant names are used, as in ALT|CTRL. With one, the labels depend on
  // it: SUPER is Win in WindowsLong and Super in Emacs.
  std::optional<Style> style;
  std::string expected;
};

TEST(InputModifiers, Render) {
  // Output order is fixed and does not follow the order of the operands: CTRL | ALT gives
  // ALT|CTRL. Equal labels are not merged either, so SHIFT with LEFT_SHIFT reads Shift+Shift.
  const std::vector<RenderCase> cases = {
      {M::SHIFT | M::LEFT_SHIFT, "+", false, Style::UnixLong, "Shift+Shift"},
      {M::SUPER, "+", false, Style::WindowsLong, "Win"},
      {M::SUPER, "+", false, Style::WindowsSymbols, "\U000F05B3"},
      {M::SUPER, "+", false, Style::Emacs, "Super"},
      {M::CTRL | M::ALT, "|", false, std::nullopt, "ALT|CTRL"},
      {M::CTRL | M::ALT, "-", false, Style::Emacs, "M-C"},
      {M::SHIFT | M::ALT | M::CTRL | M::SUPER, "", false, Style::AppleSymbols,
       "\U000F0636\U000F0635\U000F0634\U000F0633"},
      {M::LEADER | M::ENHANCED_KEY, " ", false, Style::AppleSymbols, "Leader ENHANCED_KEY"},
      {M::RIGHT_CTRL | M::LEFT_ALT, "|", false, std::nullopt, "LEFT_ALT|RIGHT_CTRL"},
      {M::NONE, "|", true, std::nullopt, "NONE"},
      {M::NONE, "|", true, Style::UnixLong, "NONE"},
      {M::NONE, "|", false, std::nullopt, ""},
      {M::from_bits(1), "|", true, std::nullopt, ""},  // no named bit set
  };
  for (const RenderCase& c : cases) {
    const ModifierTextOptions options{c.separator, c.want_none, c.style};
    EXPECT_EQ(c.mods.render(options), c.expected) << c.mods.bits();
  }
}

TEST(InputModifiers, ToString) {
  EXPECT_EQ(M::NONE.to_string(), "NONE");
  EXPECT_EQ((M::SHIFT | M::CTRL).to_string(), "SHIFT|CTRL");
  EXPECT_EQ((M::ALT | M::LEFT_ALT).to_string(), "ALT|LEFT_ALT");
}

TEST(InputModifiers, Parse) {
  struct Case {
    std::string_view text;
    Modifiers expected;
  };
  // Pieces are trimmed, the ideographic space included, and an empty piece adds nothing, so a
  // trailing bar is accepted. NONE adds nothing too and leaves SHIFT in place.
  const std::vector<Case> cases = {
      {" SHIFT | CTRL ", M::SHIFT | M::CTRL},
      {"SHIFT|", M::SHIFT},
      {"NONE", M::NONE},
      {"", M::NONE},
      {"CMD|OPT", M::SUPER | M::ALT},
      {"META|WIN|LEADER", M::ALT | M::SUPER | M::LEADER},
      {"\u3000CTRL\t", M::CTRL},
      {"SHIFT|NONE", M::SHIFT},
  };
  for (const Case& c : cases) {
    auto parsed = M::parse(c.text);
    // Must stop the test on failure, because the next line reads the value.
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error().to_string();
    EXPECT_EQ(*parsed, c.expected) << c.text;
  }
}

// The message quotes the piece after trimming but the input as it was given. Names are
// case-sensitive, and sided names are refused although to_string() writes them.
TEST(InputModifiers, ParseErrorsNameThePieceAndTheInput) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  const std::vector<Case> cases = {
      {"Ctrl", "invalid modifier name Ctrl in Ctrl"},
      {"SHIFT|Ctrl", "invalid modifier name Ctrl in SHIFT|Ctrl"},
      {"SHIFT| ctrl ", "invalid modifier name ctrl in SHIFT| ctrl "},
      {"LEFT_SHIFT", "invalid modifier name LEFT_SHIFT in LEFT_SHIFT"},
      {"ENHANCED_KEY", "invalid modifier name ENHANCED_KEY in ENHANCED_KEY"},
      {"SHIFT+CTRL", "invalid modifier name SHIFT+CTRL in SHIFT+CTRL"},
  };
  for (const Case& c : cases) {
    auto parsed = M::parse(c.text);
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error().to_string(), c.message);
  }
}

TEST(InputModifiers, ToStringParsesBackWithoutSidedBits) {
  // Steps by 2 to leave out the unnamed bit 0, and ends below 256 after LEADER at 128.
  for (std::uint16_t bits = 0; bits < 256; bits += 2) {
    // The sided Alt bits fall in this range and parse() refuses sided names, so they are taken out
    // first.
    const Modifiers mods = M::from_bits(bits) - M::LEFT_ALT - M::RIGHT_ALT;
    auto parsed = M::parse(mods.to_string());
    ASSERT_TRUE(parsed) << mods.to_string();
    EXPECT_EQ(*parsed, mods);
  }
}

TEST(InputBitSets, DebugTexts) {
  EXPECT_EQ(M::from_bits(3).debug_text(), "SHIFT | 0x1");
  EXPECT_EQ(M::NONE.debug_text(), "NONE");
  EXPECT_EQ((M::CTRL | M::ENHANCED_KEY).debug_text(), "CTRL | ENHANCED_KEY");
  // These three bits lie above ENHANCED_KEY at 0x1000, so hex is all there is to show.
  EXPECT_EQ(M::from_bits(0xE000).debug_text(), "0xe000");
  EXPECT_EQ(fmt::format("{}", M::SHIFT | M::SUPER), "SHIFT | SUPER");

  // The empty LED set has its own wording, unlike the other two sets, which print NONE.
  EXPECT_EQ(KeyboardLedState().debug_text(), "(empty)");
  EXPECT_EQ(KeyboardLedState::from_bits(0x86).debug_text(), "CAPS_LOCK | NUM_LOCK | 0x80");

  EXPECT_EQ(MouseButtonSet().debug_text(), "NONE");
  EXPECT_EQ((MouseButtonSet::LEFT | MouseButtonSet::X1).debug_text(), "LEFT | X1");
  EXPECT_EQ(MouseButtonSet::from_bits(0x60).debug_text(), "0x60");
}

TEST(InputBitSets, TruncateDropsUnnamedBits) {
  // 0x1FFE is bits 1 to 12, the named range from SHIFT to ENHANCED_KEY.
  EXPECT_EQ(M::from_bits_truncate(0xFFFF).bits(), 0x1FFE);
  EXPECT_EQ(KeyboardLedState::from_bits_truncate(0xFF),
            KeyboardLedState::CAPS_LOCK | KeyboardLedState::NUM_LOCK);
  EXPECT_EQ(MouseButtonSet::from_bits_truncate(0xE1), MouseButtonSet::LEFT);
}

// Unnamed bits are dropped here without a trace, whereas debug_text() shows them.
TEST(InputKeyboardLedState, ToString) {
  EXPECT_EQ(KeyboardLedState().to_string(), "");
  EXPECT_EQ(KeyboardLedState::CAPS_LOCK.to_string(), "CAPS_LOCK");
  EXPECT_EQ(KeyboardLedState::NUM_LOCK.to_string(), "NUM_LOCK");
  EXPECT_EQ((KeyboardLedState::NUM_LOCK | KeyboardLedState::CAPS_LOCK).to_string(),
            "CAPS_LOCK|NUM_LOCK");
  EXPECT_EQ(KeyboardLedState::from_bits(1).to_string(), "");
}

}  // namespace
}  // namespace input_types
