#include "escape-parser/base64/base64.h"

#include <string>

#include <gtest/gtest.h>

namespace escape_parser {
namespace {

std::string as_text(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(Base64, DecodesCanonicalText) {
  struct Case {
    std::string_view encoded;
    std::string_view decoded;
  };
  for (const Case& c : {Case{"", ""}, Case{"Zg==", "f"}, Case{"Zm8=", "fo"}, Case{"Zm9v", "foo"},
                        Case{"Zm9vYg==", "foob"}, Case{"L3RtcC94LnBuZw==", "/tmp/x.png"},
                        Case{"+/+/", "\xfb\xff\xbf"}}) {
    auto decoded = base64_decode(c.encoded);
    ASSERT_TRUE(decoded.has_value()) << c.encoded;
    EXPECT_EQ(as_text(*decoded), c.decoded) << c.encoded;
  }
}

TEST(Base64, LeftoverBitsInTheLastSymbolAreAccepted) {
  // "Zh==" carries a non-zero low nibble after the one byte "f".
  auto decoded = base64_decode("Zh==");
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(as_text(*decoded), "f");
}

TEST(Base64, RejectsMalformedTextWithItsReason) {
  struct Case {
    std::string_view encoded;
    std::string_view message;
  };
  for (const Case& c : {
           Case{"Zm9", "base64_decode: invalid length"},
           Case{"Zm9vY", "base64_decode: invalid length"},
           Case{"Zm!v", "base64_decode: invalid symbol 0x21 at offset 2"},
           Case{"Zm9v Zg=", "base64_decode: invalid symbol 0x20 at offset 4"},
           Case{"Z===", "base64_decode: invalid padding"},
           Case{"====", "base64_decode: invalid padding"},
           Case{"Zg=v", "base64_decode: invalid padding"},
           Case{"Zg==Zm9v", "base64_decode: invalid padding"},
       }) {
    auto decoded = base64_decode(c.encoded);
    ASSERT_FALSE(decoded.has_value()) << c.encoded;
    EXPECT_EQ(decoded.error().message(), c.message) << c.encoded;
  }
}

TEST(Base64, EncodeRoundTrips) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  for (std::size_t len : {0u, 1u, 2u, 3u, 4u, 255u, 256u}) {
    const std::string input = all.substr(0, len);
    auto decoded = base64_decode(base64_encode(input));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(as_text(*decoded), input);
  }
  EXPECT_EQ(base64_encode("fo"), "Zm8=");
}

}  // namespace
}  // namespace escape_parser
