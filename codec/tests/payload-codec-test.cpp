// The payload body encoding: integers, leaves, options, sequences and
// enumerations, with every error kind and text, against byte strings worked
// out by hand.

#include <gtest/gtest.h>

#include <limits>

#include "codec/payload/payload-reader.h"
#include "codec/payload/payload-writer.h"
#include "codec/payload/wire.h"
#include "codec/payloads/control-payloads.h"
#include "codec/tests/wire-test-support.h"

namespace codec {
namespace {

using testing::hex;
using testing::to_hex;

struct IntCase {
  std::string label;
  std::uint64_t value;
  std::string bytes;
};

TEST(PayloadCodec, UnsignedLeb128IsTheShortestForm) {
  const std::vector<IntCase> cases{
      {"zero", 0, "00"},
      {"127", 127, "7F"},
      {"128", 128, "80 01"},
      {"300", 300, "AC 02"},
      {"65535", 65535, "FF FF 03"},
      {"2^64-1", std::numeric_limits<std::uint64_t>::max(), "FF FF FF FF FF FF FF FF FF 01"},
  };
  for (const IntCase& c : cases) {
    EXPECT_EQ(to_hex(testing::encode_bytes(c.value)), c.bytes) << c.label;
    auto bytes = hex(c.bytes);
    PayloadReader in(bytes);
    EXPECT_EQ(in.read_u64(), c.value) << c.label;
  }
}

struct SignedCase {
  std::string label;
  std::int64_t value;
  std::string bytes;
};

TEST(PayloadCodec, SignedLeb128IsTwosComplementWithoutZigzag) {
  const std::vector<SignedCase> cases{
      {"zero", 0, "00"},
      {"63", 63, "3F"},
      {"64", 64, "C0 00"},
      {"-1", -1, "7F"},
      {"-64", -64, "40"},
      {"-65", -65, "BF 7F"},
      {"2^31-1", 2147483647, "FF FF FF FF 07"},
      {"-2^31", -2147483648LL, "80 80 80 80 78"},
      {"-2^63", std::numeric_limits<std::int64_t>::min(), "80 80 80 80 80 80 80 80 80 7F"},
  };
  for (const SignedCase& c : cases) {
    EXPECT_EQ(to_hex(testing::encode_bytes(c.value)), c.bytes) << c.label;
    auto bytes = hex(c.bytes);
    PayloadReader in(bytes);
    EXPECT_EQ(in.read_i64(), c.value) << c.label;
  }
  for (const char* loose : {"FF 7F", "80 00"}) {
    auto bytes = hex(loose);
    PayloadReader in(bytes);
    EXPECT_EQ(in.read_i64(), std::string_view(loose) == "FF 7F" ? -1 : 0) << loose;
  }
}

struct ErrorCase {
  std::string label;
  std::string bytes;
  std::function<PayloadResult<void>(PayloadReader&)> read;
  PayloadErrorKind kind;
  std::string text;
  bool runs_dry = false;  // the case needs the input to end there
};

template <class F>
std::function<PayloadResult<void>(PayloadReader&)> reading(F f) {
  return [f](PayloadReader& in) -> PayloadResult<void> {
    auto r = f(in);
    if (!r) return payload_fail(r.error());
    return {};
  };
}

TEST(PayloadCodec, MalformedValuesFailWithTheirKindAndText) {
  auto u64 = reading([](PayloadReader& in) { return in.read_u64(); });
  auto u16 = reading([](PayloadReader& in) { return in.read_u16(); });
  auto u32 = reading([](PayloadReader& in) { return in.read_u32(); });
  auto i64 = reading([](PayloadReader& in) { return in.read_i64(); });
  auto i32 = reading([](PayloadReader& in) { return in.read_i32(); });
  auto boolean = reading([](PayloadReader& in) { return in.read_bool(); });
  auto option = reading([](PayloadReader& in) { return in.read_option_tag(); });
  auto character = reading([](PayloadReader& in) { return in.read_char(); });
  auto text = reading([](PayloadReader& in) { return in.read_string(); });
  auto direction = reading([](PayloadReader& in) { return decode_value<mux::PaneDirection>(in); });
  const std::string ten_ff = "FF FF FF FF FF FF FF FF FF FF";
  const std::vector<ErrorCase> cases{
      {"tenth byte 02", "FF FF FF FF FF FF FF FF FF 02", u64, PayloadErrorKind::LebOverflow,
       "LEB128 Overflow"},
      {"drains to the end of the integer", ten_ff + " 01", u64, PayloadErrorKind::LebOverflow,
       "LEB128 Overflow"},
      {"ends while draining", ten_ff, u64, PayloadErrorKind::Io, "failed to fill whole buffer", true},
      {"u16 65536", "80 80 04", u16, PayloadErrorKind::NumberOutOfRange, "NumberOutOfRange"},
      {"u32 2^32", "80 80 80 80 10", u32, PayloadErrorKind::NumberOutOfRange, "NumberOutOfRange"},
      {"svar64 tenth byte 01", "80 80 80 80 80 80 80 80 80 01", i64, PayloadErrorKind::LebOverflow,
       "LEB128 Overflow"},
      {"svar32 2^31", "80 80 80 80 08", i32, PayloadErrorKind::NumberOutOfRange, "NumberOutOfRange"},
      {"bool 2", "02", boolean, PayloadErrorKind::InvalidBoolEncoding, "Invalid Bool Encoding"},
      {"option tag 2", "02", option, PayloadErrorKind::InvalidTagEncoding, "InvalidTagEncoding"},
      {"surrogate", "80 B0 03", character, PayloadErrorKind::InvalidCharEncoding,
       "Invalid char encoding"},
      {"not UTF-8", "02 C3 28", text, PayloadErrorKind::InvalidUtf8Encoding, "InvalidUtf8Encoding"},
      {"string cut short", "05 61 62", text, PayloadErrorKind::Io, "failed to fill whole buffer",
       true},
      {"enum index 6 of 6", "06", direction, PayloadErrorKind::Message,
       "invalid value: integer `6`, expected variant index 0 <= i < 6"},
      {"enum index 2^32", "80 80 80 80 10", direction, PayloadErrorKind::NumberOutOfRange,
       "NumberOutOfRange"},
  };
  for (const ErrorCase& c : cases) {
    auto bytes = hex(c.bytes);
    if (!c.runs_dry) bytes.push_back(0x55);  // whatever follows, never to be read
    PayloadReader in(bytes);
    auto result = c.read(in);
    ASSERT_FALSE(result) << c.label;
    EXPECT_EQ(result.error().kind(), c.kind) << c.label;
    EXPECT_EQ(result.error().text(), c.text) << c.label;
    EXPECT_EQ(result.error().to_error().to_string(), c.text) << c.label;
    if (!c.runs_dry) {
      EXPECT_EQ(in.read_byte(), 0x55) << c.label << ": the reader left its value";
    }
  }
}

TEST(PayloadCodec, LeavesReadBackWhatWasWritten) {
  auto bytes = hex("03 61 62 63");
  PayloadReader text(bytes);
  EXPECT_EQ(text.read_string(), "abc");

  auto max_char = testing::encode_bytes(char32_t{0x10FFFF});
  PayloadReader chars(max_char);
  EXPECT_EQ(chars.read_char(), char32_t{0x10FFFF});

  EXPECT_EQ(to_hex(testing::encode_bytes(0.5f)), "00 00 00 3F");
  EXPECT_EQ(to_hex(testing::encode_bytes(std::optional<std::uint64_t>())), "00");
  EXPECT_EQ(to_hex(testing::encode_bytes(std::optional<std::uint64_t>(300))), "01 AC 02");
}

TEST(PayloadCodec, AForgedCountReservesAtMostOneMebibyte) {
  // A count of 2^40 elements followed by three: the short-input error after
  // the three, and no reservation for 2^40 elements (ASan would abort).
  PayloadWriter out;
  out.write_count(std::uint64_t{1} << 40);
  for (std::uint64_t v : {1, 2, 3}) out.write_u64(v);
  auto bytes = out.take_bytes();
  PayloadReader in(bytes);
  auto list = decode_value<std::vector<std::uint64_t>>(in);
  ASSERT_FALSE(list);
  EXPECT_EQ(list.error().text(), "failed to fill whole buffer");
  EXPECT_EQ(reserve_bound(std::uint64_t{1} << 40, 8), 131072u);
  EXPECT_EQ(reserve_bound(10, 8), 10u);
}

TEST(PayloadCodec, AMapKeepsTheLaterOfTwoEqualKeys) {
  PayloadWriter out;
  out.write_count(2);
  out.write_u64(7);
  out.write_string("first");
  out.write_u64(7);
  out.write_string("second");
  auto bytes = out.take_bytes();
  PayloadReader in(bytes);
  auto map = decode_value<std::map<std::uint64_t, std::string>>(in);
  ASSERT_TRUE(map);
  EXPECT_EQ(*map, (std::map<std::uint64_t, std::string>{{7, "second"}}));
}

}  // namespace
}  // namespace codec
