#include "utf8/white-space.h"

#include <gtest/gtest.h>

namespace utf8 {
namespace {

TEST(Utf8WhiteSpace, FollowsTheWhiteSpaceProperty) {
  for (char32_t c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028,
                     0x2029, 0x202F, 0x205F, 0x3000}) {
    EXPECT_TRUE(is_white_space(c)) << std::hex << static_cast<std::uint32_t>(c);
  }
  // Zero width space, the Mongolian vowel separator and the byte order mark
  // look blank but are no white space.
  for (char32_t c : {0x00, 0x08, 0x0E, 0x41, 0x180E, 0x200B, 0x3001, 0xFEFF, 0x10FFFF}) {
    EXPECT_FALSE(is_white_space(c)) << std::hex << static_cast<std::uint32_t>(c);
  }
}

TEST(Utf8WhiteSpace, TrimUnicodeWhiteSpace) {
  EXPECT_EQ(trim_white_space("  a b\t\n"), "a b");
  EXPECT_EQ(trim_white_space("\u3000\u00a0x\u2003\u2029"), "x");
  EXPECT_EQ(trim_white_space("\u200bx"), "\u200bx");  // zero width space is no white space
  EXPECT_EQ(trim_white_space(" \t "), "");
  EXPECT_EQ(trim_white_space("x\xa0"), "x\xa0");  // a stray byte is kept
}

TEST(Utf8WhiteSpace, TrimTrailingKeepsTheStart) {
  EXPECT_EQ(trim_trailing_white_space("  a b \u3000\t"), "  a b");
  EXPECT_EQ(trim_trailing_white_space("\u00a0 "), "");
}

}  // namespace
}  // namespace utf8
