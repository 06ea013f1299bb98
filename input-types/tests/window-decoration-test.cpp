/*
 * Checks how window decoration flags are parsed from and written to text, and the names of the
 * title button enums. The parse tests compare raw bits and full error messages, and a round trip
 * feeds to_string() back into parse(). Several values turn on the enable-shadow flag, 12, which
 * contains the disable-shadow bit, 4.
 */
#include "input-types/window-decoration.h"

#include <gtest/gtest.h>

namespace input_types {
namespace {

using W = WindowDecorationFlags;

// Pieces apply from left to right and NONE clears what came before it, so RESIZE|NONE is 0 while
// NONE|TITLE is 1. The spelling None is accepted as well.
TEST(InputWindowDecorationFlags, Parse) {
  struct Case {
    std::string_view text;
    std::uint8_t expected;
  };
  // The numbers are sums of bits: 36 is 4 for the disabled shadow plus 32 for square corners, and
  // 80 is 16 plus 64.
  const std::vector<Case> cases = {
      {"TITLE | RESIZE", 3},
      {"RESIZE|NONE", 0},
      {"NONE|TITLE", 1},
      {"None", 0},
      {"MACOS_FORCE_ENABLE_SHADOW", 12},
      {"MACOS_FORCE_DISABLE_SHADOW|MACOS_FORCE_SQUARE_CORNERS", 36},
      {" INTEGRATED_BUTTONS|MACOS_USE_BACKGROUND_COLOR_AS_TITLEBAR_COLOR ", 80},
  };
  for (const Case& c : cases) {
    auto parsed = W::parse(c.text);
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error().to_string();
    EXPECT_EQ(parsed->bits(), c.expected) << c.text;
  }
}

// An empty piece is an error, so neither a trailing bar nor an empty text parses. The name in the
// message is then empty, which leaves two spaces in a row.
TEST(InputWindowDecorationFlags, ParseErrorsNameThePieceAndTheInput) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  const std::vector<Case> cases = {
      {"TITLE|", "invalid WindowDecoration name  in TITLE|"},
      {"title", "invalid WindowDecoration name title in title"},
      {"", "invalid WindowDecoration name  in "},
      {"TITLE| Resize ", "invalid WindowDecoration name Resize in TITLE| Resize "},
      {"none", "invalid WindowDecoration name none in none"},
  };
  for (const Case& c : cases) {
    auto parsed = W::parse(c.text);
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error().to_string(), c.message);
  }
}

TEST(InputWindowDecorationFlags, ToString) {
  struct Case {
    std::uint8_t bits;
    std::string_view expected;
  };
  const std::vector<Case> cases = {
      {0, "NONE"},
      {3, "TITLE|RESIZE"},
      {12, "MACOS_FORCE_ENABLE_SHADOW"},
      {4 | 32, "MACOS_FORCE_DISABLE_SHADOW"},
      {32, "MACOS_FORCE_SQUARE_CORNERS"},
      {1 | 64, "TITLE|MACOS_USE_BACKGROUND_COLOR_AS_TITLEBAR_COLOR"},
      {16 | 2, "RESIZE|INTEGRATED_BUTTONS"},
      {8, "NONE"},  // the upper shadow bit has no name of its own
  };
  for (const Case& c : cases) EXPECT_EQ(W::from_bits(c.bits).to_string(), c.expected);
}

TEST(InputWindowDecorationFlags, ToStringParsesBack) {
  // The listed values are ones whose text keeps all their bits, such as 83 = 64 + 16 + 2 + 1. A
  // value like 8 would not return, since it is written as NONE.
  for (std::uint8_t bits : {0, 1, 2, 3, 4, 12, 16, 19, 32, 64, 83}) {
    const W flags = W::from_bits(bits);
    auto parsed = W::parse(flags.to_string());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, flags) << flags.to_string();
  }
}

TEST(InputWindowDecorationFlags, DebugText) {
  EXPECT_EQ(W::NONE.debug_text(), "NONE");
  EXPECT_EQ(W::from_bits(3).debug_text(), "TITLE | RESIZE");
  // Unlike to_string(), this names both shadow flags, since the bits of both are present. With 8
  // alone neither is complete, so the next check expects hex.
  EXPECT_EQ(W::from_bits(12).debug_text(),
            "MACOS_FORCE_DISABLE_SHADOW | MACOS_FORCE_ENABLE_SHADOW");
  EXPECT_EQ(W::from_bits(8).debug_text(), "0x8");
  EXPECT_EQ(W::from_bits(0x81).debug_text(), "TITLE | 0x80");
  EXPECT_EQ(fmt::format("{}", W::INTEGRATED_BUTTONS), "INTEGRATED_BUTTONS");
}

TEST(InputTitleButtonEnums, VariantNames) {
  EXPECT_EQ(variant_name(IntegratedTitleButton::Maximize), "Maximize");
  EXPECT_EQ(variant_name(IntegratedTitleButtonAlignment::Left), "Left");
  EXPECT_EQ(variant_name(IntegratedTitleButtonStyle::MacOsNative), "MacOsNative");
}

}  // namespace
}  // namespace input_types
