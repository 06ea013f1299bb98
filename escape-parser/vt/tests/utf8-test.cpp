#include "escape-parser/vt/utf8.h"

#include <string>

#include <gtest/gtest.h>

#include "utf8/decode.h"
#include "utf8/encode.h"

namespace escape_parser {
namespace {

// The byte-at-a-time decoder and the look-ahead one of the text paths agree
// on every sequence of up to four bytes drawn from the bytes that matter at
// each position: the same character, or an ill-formed part of the same
// length, the byte after it left to be read anew.
TEST(VtUtf8, DecoderAndLookAheadAgree) {
  const std::vector<std::uint8_t> interesting = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                                 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0,
                                                 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1,
                                                 0xF3, 0xF4, 0xF5, 0xFF};
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (std::uint8_t b1 : interesting) {
      for (std::uint8_t b2 : interesting) {
        for (std::uint8_t b3 : interesting) {
          const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(lead), b1, b2, b3};
          Utf8Decoder decoder;
          std::size_t used = 0;
          Utf8Decoder::Result result = Utf8Decoder::Result::Pending;
          while (result == Utf8Decoder::Result::Pending && used < 4) {
            result = decoder.feed(bytes[used++]);
          }
          const utf8::Decoded look_ahead =
              utf8::decode_at(std::string_view(reinterpret_cast<const char*>(bytes), 4), 0);
          ASSERT_NE(result, Utf8Decoder::Result::Pending);
          if (result == Utf8Decoder::Result::Complete) {
            EXPECT_EQ(look_ahead.length, used);
            EXPECT_EQ(look_ahead.value, decoder.code_point());
            std::string encoded;
            utf8::append(encoded, decoder.code_point());
            EXPECT_EQ(encoded, std::string(bytes, bytes + used));
          } else {
            EXPECT_FALSE(look_ahead.value.has_value());
            const std::size_t taken = result == Utf8Decoder::Result::IllFormed ? used : used - 1;
            EXPECT_EQ(look_ahead.length, taken) << std::hex << lead << " " << int{b1};
          }
          EXPECT_TRUE(decoder.idle());
        }
      }
    }
  }
}

}  // namespace
}  // namespace escape_parser
