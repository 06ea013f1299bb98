#include "config/types/cell-width.h"

#include <gtest/gtest.h>

#include "config/types/tests/conversion-text.h"
#include "dynamic-value/convert.h"

namespace config {
namespace {

using testing_support::conversion_text;

using dynamic_value::ConversionOptions;
using dynamic_value::FieldPolicy;
using dynamic_value::Object;
using dynamic_value::Value;

constexpr ConversionOptions kDeny{FieldPolicy::Reject, FieldPolicy::Reject};

TEST(CellWidth, Conversions) {
  struct Case {
    Value value;
    std::string_view result;
  };
  const Case cases[] = {
      {Value(Object{{"first", 0xE000}, {"last", 0xF8FF}, {"width", 2}}),
       "CellWidth { first: 57344, last: 63743, width: 2 }"},
      // Every field is needed.
      {Value(Object{{"first", 1}, {"last", 2}}),
       "Error processing CellWidth::width: missing field `width`.\n{\n    \"first\": 1,\n    "
       "\"last\": 2,\n}"},
      {Value(Object{{"first", 1}, {"last", 2}, {"width", 256}}),
       "Error processing CellWidth::width: number too large to fit in target type.\n{\n    "
       "\"first\": 1,\n    \"last\": 2,\n    \"width\": 256,\n}"},
      {Value(Object{{"first", -1}, {"last", 2}, {"width", 1}}),
       "Error processing CellWidth::first: number too small to fit in target type.\n{\n    "
       "\"first\": -1,\n    \"last\": 2,\n    \"width\": 1,\n}"},
      {Value(Object{{"first", 1}, {"last", 2}, {"width", 1}, {"wide", true}}),
       "`wide` is not a valid CellWidth field. Did you mean `width`? The other option is "
       "`first`, `last`"},
      {Value("2"), "Cannot convert `String` to `CellWidth`"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(conversion_text<CellWidth>(c.value, kDeny), c.result) << c.value.debug_string();
  }
  const CellWidth entry{0x1F600, 0x1F64F, 1};
  const Value written = dynamic_value::to_dynamic(entry);
  EXPECT_EQ(*written.as_object()->get_by_str("first"), Value(0x1F600u));
  EXPECT_EQ(dynamic_value::from_dynamic<CellWidth>(written, kDeny), entry);
}

}  // namespace
}  // namespace config
