/*
 * Checks the encoder against known byte strings, then against the decoder for the whole code
 * space.
 */
#include "utf8/encode.h"

#include <gtest/gtest.h>

#include "utf8/decode.h"

namespace utf8 {
namespace {

TEST(Utf8Encode, WritesReplacementForNonScalars) {
  EXPECT_EQ(encode(U'a'), "a");
  EXPECT_EQ(encode(U'\u00e9'), "\xc3\xa9");
  EXPECT_EQ(encode(U'\u20ac'), "\xe2\x82\xac");
  EXPECT_EQ(encode(U'\U0001F600'), "\xf0\x9f\x98\x80");
  EXPECT_EQ(encode(0xD800), "\xef\xbf\xbd");
  EXPECT_EQ(encode(0x110000), "\xef\xbf\xbd");
}

TEST(Utf8Encode, AppendAddsToTheEnd) {
  std::string out = "x";
  append(out, U'\u00e9');
  // A surrogate is appended as the three bytes of U+FFFD, not skipped.
  append(out, 0xDFFF);
  EXPECT_EQ(out, "x\xc3\xa9\xef\xbf\xbd");
}

// Every scalar value encodes to one well-formed sequence that decodes back.
TEST(Utf8Encode, EveryScalarValueRoundTrips) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates are left out because they encode as U+FFFD and would not decode to `c`.
    if (!is_scalar_value(c)) continue;
    char bytes[4];
    const std::size_t length = encode(c, bytes);
    // The view stops at `length`, as the bytes after it are not set.
    const Decoded d = decode_at(std::string_view(bytes, length), 0);
    ASSERT_EQ(d.value, c);
    ASSERT_EQ(d.length, length);
  }
}

}  // namespace
}  // namespace utf8
