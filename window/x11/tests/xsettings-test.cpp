// The XSETTINGS wire format in both byte orders, and the checks that a short
// or malformed buffer fails.

#include "window/x11/xsettings.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace window::x11 {
namespace {

// Builds an XSETTINGS buffer in either byte order.
class Buffer {
 public:
  // Writes the first 8 bytes: the byte-order flag, three pad bytes and the serial. A test then has
  // to call count() before it adds settings, since the count comes next on the wire.
  explicit Buffer(bool big_endian) : big_(big_endian) {
    // Three pad bytes one at a time: g++ 12 inlines a counted insert into
    // a false -Warray-bounds warning in Release builds.
    bytes.push_back(big_ ? 1 : 0);
    for (int pad = 0; pad < 3; ++pad) bytes.push_back(0);
    u32(7);  // serial
  }
  // The number is written as given and not compared with the settings that follow, which lets a
  // test promise more than it holds.
  Buffer& count(std::uint32_t n) { return u32(n); }
  Buffer& integer(std::string_view name, std::int32_t value) {
    header(0, name);
    return u32(static_cast<std::uint32_t>(value));
  }
  // The length field holds the unpadded size; text() adds the padding after it.
  Buffer& string(std::string_view name, std::string_view value) {
    header(1, name);
    u32(static_cast<std::uint32_t>(value.size()));
    return text(value);
  }
  Buffer& color(std::string_view name, std::uint16_t a, std::uint16_t b, std::uint16_t c,
                std::uint16_t d) {
    header(2, name);
    for (std::uint16_t v : {a, b, c, d}) u16(v);
    return *this;
  }
  Buffer& u8(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  Buffer& u16(std::uint16_t v) {
    if (big_) {
      bytes.push_back(static_cast<std::uint8_t>(v >> 8));
      bytes.push_back(static_cast<std::uint8_t>(v));
    } else {
      bytes.push_back(static_cast<std::uint8_t>(v));
      bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return *this;
  }
  // Big-endian order shifts by 24, 16, 8, 0, so 7 becomes 00 00 00 07; little-endian order shifts
  // by 0, 8, 16, 24 and gives 07 00 00 00.
  Buffer& u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      const int shift = big_ ? 24 - 8 * i : 8 * i;
      bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    return *this;
  }
  // Pads by the size of the whole buffer, not of the text, so the text has to start at a multiple
  // of 4. "Xft/DPI" has 7 bytes and gets one zero; an empty text gets none.
  Buffer& text(std::string_view s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    while (bytes.size() % 4 != 0) bytes.push_back(0);
    return *this;
  }
  // The part shared by all setting types: type, a pad byte, name length, padded name and serial.
  // For the name "s" that is 4 + 4 + 4 = 12 bytes, which leaves the value aligned.
  void header(std::uint8_t type, std::string_view name) {
    u8(type).u8(0).u16(static_cast<std::uint16_t>(name.size())).text(name);
    u32(3);  // last-change serial
  }

  std::vector<std::uint8_t> bytes;

 private:
  bool big_;
};

TEST(XSettings, BothByteOrdersGiveTheSameMap) {
  for (bool big : {false, true}) {
    Buffer b(big);
    b.count(4)
        .integer("Xft/DPI", 147456)
        .string("Net/ThemeName", "Adwaita-dark")
        .color("Gtk/Colour", 1, 2, 3, 0xFFFF)
        .string("Net/Empty", "");
    auto parsed = parse_xsettings(b.bytes);
    ASSERT_TRUE(parsed.has_value()) << parsed.error().to_string();
    EXPECT_EQ(parsed->size(), 4u);
    EXPECT_EQ(std::get<std::int32_t>(parsed->at("Xft/DPI")), 147456);
    EXPECT_EQ(std::get<std::string>(parsed->at("Net/ThemeName")), "Adwaita-dark");
    EXPECT_EQ(std::get<std::string>(parsed->at("Net/Empty")), "");
    // The extra parentheses keep the comma in the template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ((std::get<std::array<std::uint16_t, 4>>(parsed->at("Gtk/Colour"))),
              (std::array<std::uint16_t, 4>{1, 2, 3, 0xFFFF}));
  }
}

TEST(XSettings, LaterSettingOfTheSameNameWins) {
  Buffer b(false);
  // Both settings are well formed and counted, so a repeated name has to be accepted, not reported
  // as an error.
  b.count(2).integer("Xft/DPI", 1).integer("Xft/DPI", 2);
  auto parsed = parse_xsettings(b.bytes);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(std::get<std::int32_t>(parsed->at("Xft/DPI")), 2);
}

TEST(XSettings, NoSettingsIsAnEmptyMap) {
  Buffer b(false);
  b.count(0);
  auto parsed = parse_xsettings(b.bytes);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_TRUE(parsed->empty());
}

// Each buffer is well formed up to one point, so that a single check fails; the whole error text
// is compared.
TEST(XSettings, MalformedBuffersNameTheCheckThatFailed) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string error;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "Condition failed: `data.len() > 0` (0 vs 0)"});
  // The first byte is taken as the byte order, which leaves 1 byte where 3 pad bytes are due.
  cases.push_back({"header cut", {0, 0}, "Condition failed: `buf.remaining() >= n` (1 vs 3)"});
  {
    Buffer b(false);
    b.count(2).integer("Xft/DPI", 1);  // promises two settings, holds one
    cases.push_back(
        {"count too high", b.bytes, "Condition failed: `buf.remaining() >= 1` (0 vs 1)"});
  }
  {
    Buffer b(false);
    // Written by hand because header() would pad the name and store its true length.
    b.count(1).u8(0).u8(0).u16(5).u8('a');  // a name of 5 needs 8 bytes
    cases.push_back({"short name", b.bytes, "name_len is 5 (pad: 8) but buffer has 1 remaining"});
  }
  {
    Buffer b(false);
    b.count(1);
    b.header(1, "s");
    // The length 6 is rounded up to 8, but only the one byte 'a' follows.
    b.u32(6).u8('a');
    cases.push_back({"short string", b.bytes, "s_len is 6 (pad: 8) but buffer has 1 remaining"});
  }
  {
    Buffer b(false);
    b.count(1);
    b.header(7, "x");
    cases.push_back({"bad type", b.bytes, "invalid setting type 7, expected, 0, 1 or 2"});
  }
  {
    Buffer b(false);
    b.count(1);
    b.header(0, "x");
    b.u8(1).u8(2);
    cases.push_back(
        {"short integer", b.bytes, "Condition failed: `buf.remaining() >= 4` (2 vs 4)"});
  }
  {
    Buffer b(false);
    b.count(1);
    // The value is a complete empty string, so only the name can be at fault.
    b.header(1, "\xff");
    b.u32(0);
    cases.push_back({"name not UTF-8", b.bytes, "invalid utf-8 sequence of 1 bytes from index 0"});
  }
  for (const Case& c : cases) {
    auto parsed = parse_xsettings(c.bytes);
    // ASSERT ends the test here, before error() is called on a result that holds a value.
    ASSERT_FALSE(parsed.has_value()) << c.what;
    EXPECT_EQ(parsed.error().to_string(), c.error) << c.what;
  }
}

TEST(XSettings, DebugText) {
  // The map is filled with Xft/DPI first, yet the expected text has Net/ThemeName first: the
  // output is in name order.
  XSettingsMap map{{"Xft/DPI", std::int32_t{98304}}, {"Net/ThemeName", std::string("Arc")}};
  EXPECT_EQ(xsettings_debug_text(map),
            R"({"Net/ThemeName": String("Arc"), "Xft/DPI": Integer(98304)})");
}

}  // namespace
}  // namespace window::x11
