/*
 * Pins down what decoding reports for well-formed, ill-formed and cut-off sequences, and how far
 * it steps over each. `decode_at` is tested on its own first; the lossy and single-character
 * functions are then held to the same division of bad input into parts.
 */
#include "utf8/decode.h"

#include <string>

#include <gtest/gtest.h>

namespace utf8 {
namespace {

TEST(Utf8Decode, OneSequenceAtATime) {
  // An empty `value` marks a failure, and `length` then tells how many bytes belong to the bad
  // part. `truncated` separates text that ends too early from text that is wrong: E2 82 at the end
  // sets it, E2 82 followed by "x" does not.
  struct Case {
    std::string bytes;
    std::optional<char32_t> value;
    std::size_t length;
    bool truncated;
  };
  const Case cases[] = {
      {"a", U'a', 1, false},
      {"\xc3\xa9x", U'\u00e9', 2, false},
      {"\xe2\x82\xac", U'\u20ac', 3, false},
      {"\xf0\x9f\x98\x80", U'\U0001F600', 4, false},
      {"\xff", std::nullopt, 1, false},
      {"\x80", std::nullopt, 1, false},              // a stray continuation byte
      {"\xc0\xaf", std::nullopt, 1, false},          // overlong lead bytes start nothing
      {"\xe0\x80\x80", std::nullopt, 1, false},      // overlong three-byte form
      {"\xed\xa0\x80", std::nullopt, 1, false},      // surrogate
      {"\xf4\x90\x80\x80", std::nullopt, 1, false},  // above U+10FFFF
      {"\xe2\x82x", std::nullopt, 2, false},         // cut short by a non-continuation
      {"\xf0\x9f\x98x", std::nullopt, 3, false},
      {"\xe2\x82", std::nullopt, 2, true},  // the text ends inside it
      {"\xf0", std::nullopt, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    const Decoded d = decode_at(c.bytes, 0);
    EXPECT_EQ(d.value, c.value);
    EXPECT_EQ(d.length, c.length);
    EXPECT_EQ(d.truncated, c.truncated);
  }
}

TEST(Utf8Decode, IncompleteSequenceIsNotComplete) {
  const std::string euro = "\xE2\x82\xAC";
  // The view hides the third byte from the decoder although it is still there in `euro`, so this
  // also checks that the view's end is respected.
  EXPECT_EQ(decode_at(std::string_view(euro).substr(0, 2), 0).value, std::nullopt);
  const Decoded whole = decode_at(euro, 0);
  EXPECT_EQ(whole.length, 3u);
  EXPECT_EQ(whole.value, U'\u20AC');
}

TEST(Utf8Decode, NextLossyStepsOverEachIllFormedPart) {
  // The literal is split before "b" because "b" is a hex digit and would otherwise be read as part
  // of the \x82 escape.
  const std::string text =
      "a\xe2\x82"
      "b\xf0\x9f\x98\x80\xff";
  std::size_t pos = 0;
  std::u32string seen;
  std::vector<std::size_t> stops;
  // The loop ends only if `next_lossy` moves `pos` forward on each call, bad input included.
  while (pos < text.size()) {
    seen.push_back(next_lossy(text, pos));
    stops.push_back(pos);
  }
  EXPECT_EQ(seen, U"a\uFFFDb\U0001F600\uFFFD");
  // The steps are 1 for "a", 2 for the cut sequence, 1 for "b", 4 for the emoji and 1 for the
  // stray 0xFF.
  EXPECT_EQ(stops, (std::vector<std::size_t>{1, 3, 4, 8, 9}));
}

TEST(Utf8Decode, SingleScalarRejectsIllFormedText) {
  EXPECT_EQ(single_scalar("\xe2\x82\xac"), U'\u20ac');
  EXPECT_EQ(single_scalar(""), std::nullopt);
  // Well-formed text is refused as well when it holds more than one character.
  EXPECT_EQ(single_scalar("ab"), std::nullopt);
  EXPECT_EQ(single_scalar("\xc0\xaf"), std::nullopt);          // overlong
  EXPECT_EQ(single_scalar("\xed\xa0\x80"), std::nullopt);      // surrogate
  EXPECT_EQ(single_scalar("\xf4\x90\x80\x80"), std::nullopt);  // beyond U+10FFFF
  EXPECT_EQ(single_scalar("\xe2\x82"), std::nullopt);          // truncated
}

TEST(Utf8Decode, LossyDecodeGivesOneReplacementPerBadSequence) {
  EXPECT_EQ(decode_lossy("a\xe2\x82"
                         "b\xff"),
            (std::vector<char32_t>{U'a', U'\uFFFD', U'b', U'\uFFFD'}));
}

TEST(Utf8Decode, ScalarValues) {
  // The values sit on both sides of each limit: the surrogates D800 to DFFF, and the top at
  // 10FFFF.
  EXPECT_TRUE(is_scalar_value(0));
  EXPECT_TRUE(is_scalar_value(0xD7FF));
  EXPECT_FALSE(is_scalar_value(0xD800));
  EXPECT_FALSE(is_scalar_value(0xDFFF));
  EXPECT_TRUE(is_scalar_value(0xE000));
  EXPECT_TRUE(is_scalar_value(0x10FFFF));
  EXPECT_FALSE(is_scalar_value(0x110000));
}

}  // namespace
}  // namespace utf8
