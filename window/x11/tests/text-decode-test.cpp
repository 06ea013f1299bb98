#include "window/x11/text-decode.h"

#include <vector>

#include <gtest/gtest.h>

namespace window::x11 {
namespace {

TEST(DecodeUtf16OrUtf8, FirstTwoBytesDecide) {
  struct Case {
    std::vector<unsigned char> bytes;
    std::string text;
  };
  const Case cases[] = {
      {{0xFF, 0xFE, 0x41, 0x00}, "\uFEFFA"},
      {{0xFE, 0xFF, 0x00, 0x41}, "\uFEFFA"},
      {{0x41, 0x00, 0x42, 0x00}, "AB"},
      {{0x00, 0x41, 0x00, 0x42}, "AB"},
      {{0x41, 0x42}, "AB"},
      {{0x41}, "A"},
      {{0xFF, 0xFE, 0x41}, "\uFEFF"},                              // the odd byte is ignored
      {{0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}, "\uFEFF\U0001F600"},  // a surrogate pair
      {{0xFF, 0xFE, 0x00, 0xD8, 0x41, 0x00}, "\uFEFF\uFFFDA"},     // an unpaired surrogate
      {{0xC3, 0xA9, 0xFF}, "é\uFFFD"},                             // UTF-8 with a bad byte
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_utf16_or_utf8(c.bytes), c.text);
}

}  // namespace
}  // namespace window::x11
