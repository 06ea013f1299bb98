// A list entry holds either a number or a byte, never both, over the whole
// range the machine produces.

#include <cstdint>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "escape-parser/vt/csi-param.h"

namespace escape_parser {
namespace {

TEST(CsiParam, NumbersKeepTheirValueOverTheWholeRange) {
  for (std::int64_t n : {std::int64_t{0}, std::int64_t{1}, std::int64_t{59}, std::int64_t{255},
                         std::int64_t{256}, std::numeric_limits<std::int64_t>::max()}) {
    const CsiParam p = CsiParam::Integer(n);
    EXPECT_TRUE(p.is_integer()) << n;
    EXPECT_FALSE(p.is_p()) << n;
    EXPECT_EQ(p.kind(), CsiParam::Kind::Integer) << n;
    EXPECT_EQ(p.as_integer(), std::optional(n));
    EXPECT_EQ(p.as_p(), std::nullopt) << n;
    for (int b = 0; b < 256; ++b) ASSERT_FALSE(p.is_byte(static_cast<std::uint8_t>(b))) << n;
    EXPECT_EQ(p, CsiParam::Integer(n));
    EXPECT_NE(p, CsiParam::Integer(n == 0 ? 1 : n - 1));
  }
  EXPECT_EQ(CsiParam(), CsiParam::Integer(0));
}

TEST(CsiParam, EveryByteStaysApartFromNumbersAndOtherBytes) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const CsiParam p = CsiParam::P(byte);
    ASSERT_TRUE(p.is_p()) << b;
    ASSERT_FALSE(p.is_integer()) << b;
    ASSERT_EQ(p.kind(), CsiParam::Kind::P) << b;
    ASSERT_EQ(p.as_p(), std::optional(byte));
    ASSERT_EQ(p.as_integer(), std::nullopt) << b;
    ASSERT_TRUE(p.is_byte(byte)) << b;
    ASSERT_FALSE(p.is_byte(static_cast<std::uint8_t>(b + 1))) << b;
    ASSERT_NE(p, CsiParam::Integer(b)) << b;
    ASSERT_NE(p, CsiParam::P(static_cast<std::uint8_t>(b + 1))) << b;
  }
}

TEST(CsiParam, TextFormsShowTheNumberOrTheByte) {
  EXPECT_EQ(CsiParam::Integer(9223372036854775807).to_string(), "9223372036854775807");
  EXPECT_EQ(CsiParam::Integer(0).debug_string(), "Integer(0)");
  EXPECT_EQ(CsiParam::P(';').to_string(), ";");
  EXPECT_EQ(CsiParam::P('?').debug_string(), "P(?)");
  EXPECT_EQ(fmt::format("{}", CsiParam::P(':')), ":");
}

}  // namespace
}  // namespace escape_parser
