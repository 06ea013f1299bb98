// Which characters are simple, read from their bytes, against the code
// point ranges they stand for: every code point of the first two planes
// and a sample of the rest, whole, followed by more text, and cut short at
// the end of the text.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "surface/line/simple-run.h"
#include "utf8/encode.h"

namespace surface {
namespace {

std::size_t expected_length(char32_t c, bool emoji_faces) {
  if (c >= 0x20 && c < 0x7f) return 1;
  if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3041 && c <= 0x3096)) return 3;
  if (emoji_faces && c >= 0x1F600 && c <= 0x1F64F) return 4;
  return 0;
}

TEST(SimpleChar, LengthFromTheBytesMatchesTheRanges) {
  for (const bool emoji_faces : {false, true}) {
    for (char32_t c = 0; c <= 0x10FFFF; c += c < 0x20000 ? 1 : 0x3FF) {
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      std::string text;
      utf8::append(text, c);
      const std::size_t expected = expected_length(c, emoji_faces);
      ASSERT_EQ(simple_char_length_at(text, 0, emoji_faces), expected)
          << std::hex << "U+" << static_cast<std::uint32_t>(c) << " emoji_faces=" << emoji_faces;
      // What follows never changes the answer.
      ASSERT_EQ(simple_char_length_at(text + "\xe4\xb8\x80" "a", 0, emoji_faces), expected)
          << std::hex << "U+" << static_cast<std::uint32_t>(c);
      // Cut short, no character is simple.
      for (std::size_t cut = 1; cut < text.size(); ++cut) {
        ASSERT_EQ(simple_char_length_at(std::string_view(text).substr(0, cut), 0, true), 0u)
            << std::hex << "U+" << static_cast<std::uint32_t>(c) << " cut at " << cut;
      }
    }
  }
}

TEST(SimpleChar, StrayBytesAreNotSimple) {
  struct Case {
    const char* bytes;
    std::size_t length;
  };
  const Case cases[] = {
      {"\x80\x80\x80", 0},       // a continuation byte
      {"\xe4\xb8\x41", 0},       // a lead whose third byte is not a continuation
      {"\xe4\x41\x80", 0},       // nor its second
      {"\xf0\x9f\x98\x41", 0},   // an emoji face without its last continuation byte
      {"\xe4\xb8\x80\xe4", 3},   // a simple character before a cut one
      {"\x7f", 0},               // DEL
      {"\x1f", 0},               // a control
  };
  for (const Case& c : cases) {
    EXPECT_EQ(simple_char_length_at(c.bytes, 0, true), c.length)
        << ::testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace surface
