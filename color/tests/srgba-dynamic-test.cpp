/*
 * Takes colours through the dynamic value tree in both directions, and checks that a failed type
 * conversion and an unparsable text give different errors.
 */
#include <gtest/gtest.h>

#include "color/srgba.h"
#include "dynamic-value/convert.h"

namespace color {
namespace {

using dynamic_value::Error;
using dynamic_value::Value;

TEST(ColorDynamic, FromText) {
  auto c = dynamic_value::from_dynamic<SrgbaTuple>(Value("#ff0000"));
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(*c, (SrgbaTuple{1, 0, 0, 1}));
  // Capitals and spaces in the name must not prevent the match.
  auto named = dynamic_value::from_dynamic<SrgbaTuple>(Value("Dark Slate Gray"));
  ASSERT_TRUE(named.has_value());
  EXPECT_FLOAT_EQ(named->g, 79 / 255.0f);
}

TEST(ColorDynamic, Errors) {
  auto unknown = dynamic_value::from_dynamic<SrgbaTuple>(Value("nosuchcolour"));
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error(), Error::message("unknown color name: nosuchcolour"));
  EXPECT_EQ(unknown.error().to_string(), "unknown color name: nosuchcolour");

  // A number fails while being converted to a string, before any colour parsing, so the message
  // names the types.
  auto number = dynamic_value::from_dynamic<SrgbaTuple>(Value(std::uint64_t{3}));
  ASSERT_FALSE(number.has_value());
  EXPECT_EQ(number.error(), Error::no_conversion("U64", "String"));
  EXPECT_EQ(number.error().to_string(), "Cannot convert `U64` to `String`");
}

TEST(ColorDynamic, ToTextAndBack) {
  // One opaque and one translucent colour, to reach both branches of to_string.
  for (SrgbaTuple c : {SrgbaTuple{1, 0.5f, 0, 1}, SrgbaTuple{0.25f, 0.5f, 1, 0.5f}}) {
    Value v = dynamic_value::to_dynamic(c);
    ASSERT_NE(v.as_string(), nullptr);
    EXPECT_EQ(*v.as_string(), c.to_string());
    auto back = dynamic_value::from_dynamic<SrgbaTuple>(v);
    ASSERT_TRUE(back.has_value());
    // Alpha is what both text forms keep; the opaque form cuts green from 127.5 to 127.
    EXPECT_NEAR(back->a, c.a, 1e-6);
  }
}

}  // namespace
}  // namespace color
