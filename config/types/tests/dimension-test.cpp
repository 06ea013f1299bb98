#include "config/types/dimension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "config/types/float-reader.h"
#include "config/types/tests/conversion-text.h"
#include "dynamic-value/convert.h"

namespace config {
namespace {

using testing_support::conversion_text;

using dynamic_value::Array;
using dynamic_value::Object;
using dynamic_value::Value;

constexpr std::string_view kExpected =
    "expected either a number or a string of the form '123px' where 'px' is a unit and can be "
    "one of 'px', '%', 'pt' or 'cell', but got ";

TEST(Dimension, TextForms) {
  struct Case {
    Value value;
    std::string result;  // the debug text of the Dimension, or the error
  };
  const Case cases[] = {
      {Value(12), "Pixels(12.0)"},
      {Value(-2), "Pixels(-2.0)"},
      {Value(2.5), "Pixels(2.5)"},
      {Value("12"), "Pixels(12.0)"},
      {Value("12px"), "Pixels(12.0)"},
      {Value("12 px"), "Pixels(12.0)"},
      {Value("1e2px"), "Pixels(100.0)"},
      {Value("50%"), "Percent(0.5)"},
      {Value("1.5pt"), "Points(1.5)"},
      {Value("-3pt"), "Points(-3.0)"},
      {Value("2cell"), "Cells(2.0)"},
      {Value("2 cell"), "Cells(2.0)"},
      {Value("inf"), "Pixels(inf)"},
      // The unit ends the text; blanks only between the number and the unit.
      {Value(" 12"), std::string(kExpected) + " 12"},
      {Value("12px "), std::string(kExpected) + "12px "},
      {Value("12 pixels"), std::string(kExpected) + "12 pixels"},
      {Value("%"), std::string(kExpected) + "%"},
      {Value("px"), std::string(kExpected) + "px"},
      {Value("cell"), std::string(kExpected) + "cell"},
      {Value(""), std::string(kExpected)},
      {Value(true), std::string(kExpected) + "Bool"},
      {Value(), std::string(kExpected) + "Null"},
      {Value(Array{}), std::string(kExpected) + "Array"},
      {Value(Object{}), std::string(kExpected) + "Object"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(conversion_text<Dimension>(c.value), c.result) << c.value.debug_string();
}

TEST(Dimension, WrittenBackAsText) {
  struct Case {
    Dimension dimension;
    std::string_view text;
  };
  const Case cases[] = {
      {Dimension::pixels(12), "12px"},
      {Dimension::percent(0.5f), "50%"},
      {Dimension::points(1.5f), "1.5pt"},
      {Dimension::cells(2), "2cell"},
      {Dimension::cells(0.5f), "0.5cell"},
      {Dimension::pixels(-3), "-3px"},
      {Dimension::pixels(1e20f), "100000002004087734272px"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.dimension.to_text(), c.text);
    const Value written = dynamic_value::to_dynamic(c.dimension);
    EXPECT_EQ(written, Value(c.text));
    EXPECT_EQ(dynamic_value::from_dynamic<Dimension>(written), c.dimension) << c.text;
  }
  // Every way of writing 12 pixels comes back as "12px".
  for (const Value& twelve : {Value(12), Value("12"), Value("12px"), Value(12.0)}) {
    EXPECT_EQ(dynamic_value::from_dynamic<Dimension>(twelve)->to_text(), "12px");
  }
}

TEST(Dimension, Pixels) {
  const DimensionContext context{.dpi = 144, .pixel_max = 800, .pixel_cell = 20};
  EXPECT_FLOAT_EQ(Dimension::points(36).evaluate_as_pixels(context), 72);
  EXPECT_FLOAT_EQ(Dimension::pixels(7).evaluate_as_pixels(context), 7);
  EXPECT_FLOAT_EQ(Dimension::percent(0.25f).evaluate_as_pixels(context), 200);
  EXPECT_FLOAT_EQ(Dimension::cells(1.5f).evaluate_as_pixels(context), 30);
}

TEST(FloatReader, NumbersAndTheirMessages) {
  struct Case {
    std::string_view text;
    float value;  // ignored when message is set
    std::string_view message;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"12", 12, ""},
      {"-3", -3, ""},
      {"+4", 4, ""},
      {".5", 0.5f, ""},
      {"5.", 5, ""},
      {"1e2", 100, ""},
      {"1E-2", 0.01f, ""},
      {"INF", inf, ""},
      {"-Infinity", -inf, ""},
      {"1e39", inf, ""},
      {"1e-50", 0, ""},
      {"", 0, "cannot parse float from empty string"},
      {" 1", 0, "invalid float literal"},
      {"1 ", 0, "invalid float literal"},
      {"1pt", 0, "invalid float literal"},
      {".", 0, "invalid float literal"},
      {"1e", 0, "invalid float literal"},
      {"0x10", 0, "invalid float literal"},
      {"nan(1)", 0, "invalid float literal"},
      {"--1", 0, "invalid float literal"},
  };
  for (const Case& c : cases) {
    auto read = read_f32(c.text);
    if (!c.message.empty()) {
      ASSERT_FALSE(read) << c.text;
      EXPECT_EQ(read.error(), c.message) << c.text;
    } else {
      ASSERT_TRUE(read) << c.text;
      EXPECT_EQ(*read, c.value) << c.text;
    }
  }
  EXPECT_TRUE(std::isnan(*read_f32("NaN")));
}

}  // namespace
}  // namespace config
