/*
 * Checks how the cell attribute enums convert to and from dynamic values: out as the name of the
 * enumerator, back by an exact match of that name. Failed conversions are checked by the kind of
 * error and its fields, not just by the fact that they fail.
 */
#include <gtest/gtest.h>

#include "cell/attribute-enums.h"
#include "dynamic-value/enumeration.h"
#include "dynamic-value/value.h"

namespace escape_parser::csi {
namespace {

using dynamic_value::Error;
using dynamic_value::Object;
using dynamic_value::Value;

TEST(AttributeDynamic, NamesConvertBothWays) {
  for (auto u : {cell::Underline::None, cell::Underline::Single, cell::Underline::Double,
                 cell::Underline::Curly, cell::Underline::Dotted, cell::Underline::Dashed}) {
    const Value v = dynamic_value::to_dynamic(u);
    // Ties the dynamic form to name_of, so renaming an enumerator there also changes the converted
    // value.
    EXPECT_EQ(v, Value(cell::name_of(u)));
    EXPECT_EQ(dynamic_value::from_dynamic<cell::Underline>(v), u);
  }
  EXPECT_EQ(dynamic_value::to_dynamic(cell::Intensity::Half), Value("Half"));
  EXPECT_EQ(dynamic_value::from_dynamic<cell::Intensity>(Value("Half")), cell::Intensity::Half);
  EXPECT_EQ(dynamic_value::from_dynamic<cell::Blink>(Value("Rapid")), cell::Blink::Rapid);
  EXPECT_EQ(dynamic_value::to_dynamic(cell::Blink::None), Value("None"));
}

TEST(AttributeDynamic, FailuresNameTheTypeAndTheOffendingPiece) {
  // Matching is case-sensitive: "curly" is refused and reported as it was given.
  auto lower = dynamic_value::from_dynamic<cell::Underline>(Value("curly"));
  ASSERT_FALSE(lower);
  const auto* invalid = lower.error().get<Error::InvalidVariantForType>();
  ASSERT_NE(invalid, nullptr);
  EXPECT_EQ(invalid->variant_name, "curly");
  EXPECT_EQ(invalid->type_name, "Underline");
  EXPECT_EQ(invalid->possible,
            (std::vector<std::string>{"None", "Single", "Double", "Curly", "Dotted", "Dashed"}));

  // A single-key object is read as a variant name with a payload. Curly is a valid name but still
  // fails in this form.
  auto keyed =
      dynamic_value::from_dynamic<cell::Underline>(Value(Object{{Value("Curly"), Value(true)}}));
  ASSERT_FALSE(keyed);
  ASSERT_NE(keyed.error().get<Error::InvalidVariantForType>(), nullptr);
  EXPECT_EQ(keyed.error().get<Error::InvalidVariantForType>()->variant_name, "Curly");

  // Neither key names a Blink value, yet the error is about the count, so the number of keys is
  // checked first.
  auto two_keys = dynamic_value::from_dynamic<cell::Blink>(
      Value(Object{{Value("a"), Value()}, {Value("b"), Value()}}));
  ASSERT_FALSE(two_keys);
  EXPECT_EQ(two_keys.error().get<Error::IncorrectNumberOfEnumKeys>()->num_keys, 2u);
  EXPECT_EQ(two_keys.error().get<Error::IncorrectNumberOfEnumKeys>()->type_name, "Blink");

  // An enumerator's position is no substitute for its name: 3 is refused though the list of names
  // has an entry at that index.
  auto number = dynamic_value::from_dynamic<cell::Underline>(Value(std::uint64_t{3}));
  ASSERT_FALSE(number);
  const auto* no_conversion = number.error().get<Error::NoConversion>();
  ASSERT_NE(no_conversion, nullptr);
  EXPECT_EQ(no_conversion->source_type, "U64");
  EXPECT_EQ(no_conversion->dest_type, "Underline");

  auto intensity = dynamic_value::from_dynamic<cell::Intensity>(Value("Strong"));
  ASSERT_FALSE(intensity);
  EXPECT_EQ(intensity.error().get<Error::InvalidVariantForType>()->possible,
            (std::vector<std::string>{"Normal", "Bold", "Half"}));
}

}  // namespace
}  // namespace escape_parser::csi
