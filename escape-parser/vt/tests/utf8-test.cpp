#include "escape-parser/vt/utf8.h"

#include <string>

#include <gtest/gtest.h>

namespace escape_parser {
namespace {

// The decoder and the look-ahead check agree on every sequence of up to four
// bytes drawn from the bytes that matter at each position.
TEST(VtUtf8, DecoderAndLookAheadAgree) {
  const std::vector<std::uint8_t> interesting = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                                 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0,
                                                 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1,
                                                 0xF3, 0xF4, 0xF5, 0xFF};
  for (std::uint8_t lead = 0xC2; lead <= 0xF4; ++lead) {
    for (std::uint8_t b1 : interesting) {
      for (std::uint8_t b2 : interesting) {
        for (std::uint8_t b3 : interesting) {
          const std::uint8_t bytes[4] = {lead, b1, b2, b3};
          Utf8Decoder decoder;
          std::size_t used = 0;
          Utf8Decoder::Result result = Utf8Decoder::Result::Pending;
          while (result == Utf8Decoder::Result::Pending && used < 4) {
            result = decoder.feed(bytes[used++]);
          }
          char32_t look_ahead = 0;
          const std::size_t len = complete_utf8_sequence(bytes, 4, look_ahead);
          if (result == Utf8Decoder::Result::Complete) {
            EXPECT_EQ(len, used);
            EXPECT_EQ(look_ahead, decoder.code_point());
            std::string encoded;
            append_utf8(encoded, look_ahead);
            EXPECT_EQ(encoded, std::string(bytes, bytes + used));
          } else {
            EXPECT_EQ(len, 0u);
          }
          EXPECT_TRUE(decoder.idle());
        }
      }
    }
  }
}

TEST(VtUtf8, IncompleteSequenceIsNotComplete) {
  char32_t c = 0;
  const std::uint8_t euro[3] = {0xE2, 0x82, 0xAC};
  EXPECT_EQ(complete_utf8_sequence(euro, 2, c), 0u);
  EXPECT_EQ(complete_utf8_sequence(euro, 3, c), 3u);
  EXPECT_EQ(c, U'\u20AC');
}

}  // namespace
}  // namespace escape_parser
