/*
 * Runs every byte value through control_code_from_byte and checks which ones have a code, that the
 * code's numeric value equals the byte, and that it has a name.
 */
#include "escape-parser/parser/control-code.h"

#include <gtest/gtest.h>

namespace escape_parser {
namespace {

TEST(ControlCode, EveryC0AndAllButThreeC1BytesHaveACode) {
  int codes = 0;
  for (int b = 0; b < 256; ++b) {
    const auto code = control_code_from_byte(static_cast<std::uint8_t>(b));
    const bool expected = b < 0x20 || (b >= 0x80 && b <= 0x9F && b != 0x80 && b != 0x81 && b != 0x99);
    EXPECT_EQ(code.has_value(), expected) << b;
    if (code) {
      ++codes;
      EXPECT_EQ(static_cast<int>(*code), b);
      EXPECT_FALSE(control_code_name(*code).empty()) << b;
    }
  }
  // The range 0x00 to 0x1F gives 32 codes. The range 0x80 to 0x9F holds 32 bytes, less the three
  // without a code, which leaves 29, written here as 23 + 6.
  EXPECT_EQ(codes, 32 + 23 + 6);
}

TEST(ControlCode, Names) {
  EXPECT_EQ(control_code_name(ControlCode::LineFeed), "LineFeed");
  EXPECT_EQ(control_code_name(ControlCode::UnitSeparator), "UnitSeparator");
  EXPECT_EQ(control_code_name(ControlCode::NEL), "NEL");
  EXPECT_EQ(control_code_name(ControlCode::SOS), "SOS");
  EXPECT_EQ(control_code_name(ControlCode::SCI), "SCI");
  EXPECT_EQ(control_code_name(ControlCode::APC), "APC");
  EXPECT_EQ(*control_code_from_byte(0x85), ControlCode::NEL);
}

}  // namespace
}  // namespace escape_parser
