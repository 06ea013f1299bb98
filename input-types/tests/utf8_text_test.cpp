/*
 * Checks UTF-8 encoding, strict and lossy decoding, and white space trimming, with most weight on
 * ill-formed input. Bad bytes are given as hex escapes so that the exact sequence reaches the
 * decoder.
 */
#include "input-types/utf8_text.h"

#include <gtest/gtest.h>

namespace input_types {
namespace {

TEST(InputUtf8Text, AppendWritesReplacementForNonScalars) {
  EXPECT_EQ(to_utf8(U'a'), "a");
  EXPECT_EQ(to_utf8(U'\u00e9'), "\xc3\xa9");
  EXPECT_EQ(to_utf8(U'\u20ac'), "\xe2\x82\xac");
  EXPECT_EQ(to_utf8(U'\U0001F600'), "\xf0\x9f\x98\x80");
  // Passed as plain numbers, since a character literal cannot name a surrogate or a value beyond
  // U+10FFFF.
  EXPECT_EQ(to_utf8(0xD800), "\xef\xbf\xbd");
  EXPECT_EQ(to_utf8(0x110000), "\xef\xbf\xbd");
}

TEST(InputUtf8Text, SingleScalarRejectsIllFormedText) {
  EXPECT_EQ(single_scalar("\xe2\x82\xac"), U'\u20ac');
  EXPECT_EQ(single_scalar(""), std::nullopt);
  EXPECT_EQ(single_scalar("ab"), std::nullopt);
  EXPECT_EQ(single_scalar("\xc0\xaf"), std::nullopt);          // overlong
  EXPECT_EQ(single_scalar("\xed\xa0\x80"), std::nullopt);      // surrogate
  EXPECT_EQ(single_scalar("\xf4\x90\x80\x80"), std::nullopt);  // beyond U+10FFFF
  EXPECT_EQ(single_scalar("\xe2\x82"), std::nullopt);          // truncated
}

TEST(InputUtf8Text, LossyDecodeGivesOneReplacementPerBadSequence) {
  // The literal is split after \x82 because b would otherwise be read as another hex digit. The
  // cut-off pair gives one replacement, and b itself survives.
  EXPECT_EQ(decode_utf8_lossy("a\xe2\x82" "b\xff"),
            (std::vector<char32_t>{U'a', U'\uFFFD', U'b', U'\uFFFD'}));
}

TEST(InputUtf8Text, TrimUnicodeWhiteSpace) {
  EXPECT_EQ(trim_white_space("  a b\t\n"), "a b");
  EXPECT_EQ(trim_white_space("\u3000\u00a0x\u2003\u2029"), "x");
  EXPECT_EQ(trim_white_space("\u200bx"), "\u200bx");  // zero width space is no white space
  EXPECT_EQ(trim_white_space(" \t "), "");
  EXPECT_EQ(trim_white_space("x\xa0"), "x\xa0");  // a stray byte is kept
}

}  // namespace
}  // namespace input_types
