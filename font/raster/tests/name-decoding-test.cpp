// Name-table decoding: which (platform, encoding) pairs decode, and each
// decoder on well-formed and malformed bytes.

#include "font/raster/name-decoding.h"

#include <iconv.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace font::raster {
namespace {

TEST(NameDecodingTest, EncodingByPlatformAndEncodingId) {
  struct Case {
    std::uint16_t platform;
    std::uint16_t encoding;
    std::optional<NameEncoding> expected;
  };
  const Case cases[] = {
      {0, 3, NameEncoding::Utf16Be},   {0, 99, NameEncoding::Utf16Be},
      {1, 0, NameEncoding::Macintosh}, {1, 1, NameEncoding::ShiftJis},
      {1, 2, NameEncoding::Big5},      {1, 25, NameEncoding::Gbk},
      {1, 3, std::nullopt},            {2, 7, NameEncoding::Utf16Be},
      {3, 0, NameEncoding::Utf16Be},   {3, 1, NameEncoding::Utf16Be},
      {3, 10, NameEncoding::Utf16Be},  {3, 2, NameEncoding::ShiftJis},
      {3, 3, NameEncoding::Gbk},       {3, 4, NameEncoding::Big5},
      {3, 5, NameEncoding::EucKr},     {3, 6, std::nullopt},
      {4, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(name_encoding(c.platform, c.encoding), c.expected)
        << "platform " << c.platform << " encoding " << c.encoding;
  }
}

TEST(NameDecodingTest, DecodesEachEncodingAndReplacesMalformedBytes) {
  struct Case {
    const char* name;
    NameEncoding encoding;
    std::vector<std::uint8_t> bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"utf-16be", NameEncoding::Utf16Be, {0x00, 'A', 0x00, 0xE9}, "Aé"},
      {"utf-16be byte-order mark", NameEncoding::Utf16Be, {0xFE, 0xFF, 0x00, 'A'}, "A"},
      {"utf-16be pair", NameEncoding::Utf16Be, {0xD8, 0x3D, 0xDE, 0x00}, "😀"},
      {"utf-16be lone surrogate", NameEncoding::Utf16Be, {0xD8, 0x3D, 0x00, 'A'}, "\uFFFDA"},
      {"utf-16be odd length", NameEncoding::Utf16Be, {0x00, 'A', 0x42}, "A\uFFFD"},
      {"mac roman", NameEncoding::Macintosh, {'T', 0x8E, 's', 't'}, "Tést"},
      {"shift_jis", NameEncoding::ShiftJis, {0x83, 0x65, 0x83, 0x58, 0x83, 0x67}, "テスト"},
      {"shift_jis malformed", NameEncoding::ShiftJis, {'a', 0xA0, 'b'}, "a\uFFFDb"},
      {"shift_jis cut short", NameEncoding::ShiftJis, {'a', 0x83}, "a\uFFFD"},
      {"big5", NameEncoding::Big5, {0xB4, 0xFA, 0xB8, 0xD5}, "測試"},
      {"gbk", NameEncoding::Gbk, {0xB2, 0xE2, 0xCA, 0xD4}, "测试"},
      {"euc-kr", NameEncoding::EucKr, {0xC5, 0xD7, 0xBD, 0xBA, 0xC6, 0xAE}, "테스트"},
      {"empty", NameEncoding::Gbk, {}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode_name(c.encoding, c.bytes), c.expected) << c.name;
  }
}

// The C library's converter, which decoded Mac OS Roman before the table.
std::string mac_roman_through_iconv(const std::vector<std::uint8_t>& bytes) {
  iconv_t cd = iconv_open("UTF-8", "MACINTOSH");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "(no converter)";
  std::string out(bytes.size() * 4, '\0');
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
  std::size_t in_left = bytes.size();
  char* dst = out.data();
  std::size_t dst_left = out.size();
  if (iconv(cd, &in, &in_left, &dst, &dst_left) == static_cast<std::size_t>(-1)) out = "(failed)";
  else out.resize(out.size() - dst_left);
  iconv_close(cd);
  return out;
}

TEST(NameDecodingTest, MacRomanAgreesWithTheConverterOnEveryByte) {
  for (int b = 0; b < 256; ++b) {
    const std::vector<std::uint8_t> one{static_cast<std::uint8_t>(b)};
    EXPECT_EQ(decode_name(NameEncoding::Macintosh, one), mac_roman_through_iconv(one)) << "byte " << b;
  }
  std::vector<std::uint8_t> all;
  for (int b = 255; b >= 0; --b) all.push_back(static_cast<std::uint8_t>(b));
  EXPECT_EQ(decode_name(NameEncoding::Macintosh, all), mac_roman_through_iconv(all));
}

}  // namespace
}  // namespace font::raster
