/*
 * Checks number texts in a plain decimal form and a debug form, then the word-size count
 * conversion. The debug form keeps `.0` on whole numbers and switches to an exponent for large or
 * small ones; the plain form does neither.
 */
#include "dynamic-value/number-text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dynamic-value/convert.h"

namespace dynamic_value {
namespace {

TEST(NumberText, PlainAndDebugForms) {
  struct Case {
    std::string text;
    std::string_view expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // The float nearest 1e20 is 100000002004087734272 and prints in full, while the double is exact.
  const Case cases[] = {
      {format_decimal(12.0f), "12"},
      {format_decimal(0.5f), "0.5"},
      {format_decimal(-3.0f), "-3"},
      {format_decimal(0.1f), "0.1"},
      {format_decimal(1e20f), "100000002004087734272"},
      {format_decimal(0.0), "0"},
      {format_decimal(1e20), "100000000000000000000"},
      {format_decimal(-1.5), "-1.5"},
      {format_decimal(std::nanf("")), "NaN"},
      {format_decimal(-inf), "-inf"},
      {format_f32(0.1f), "0.1"},
      {format_f32(1.0f), "1.0"},
      {format_f32(1e16f), "1e16"},
      {format_f32(1.5e-5f), "1.5e-5"},
      {format_f32(inf), "inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

// A float is refused even when whole, as 7.0 shows.
TEST(NumberText, WordSizeCountsNameTheirLabel) {
  EXPECT_EQ(*usize_from_dynamic(Value(7), {}), 7u);
  EXPECT_EQ(usize_from_dynamic(Value(7.0), {}).error().to_string(),
            "Cannot convert `F64` to `usize`");
  EXPECT_EQ(usize_from_dynamic(Value(-1), {}).error().to_string(),
            "number too small to fit in target type");
}

}  // namespace
}  // namespace dynamic_value
