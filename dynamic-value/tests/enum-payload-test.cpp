#include <gtest/gtest.h>

#include <tuple>

#include "dynamic-value/enumeration.h"

// The forms of enumeration variants: which variants take data, and the
// payload of a variant with several unnamed values.

namespace dynamic_value {
namespace {

constexpr std::string_view kNames[] = {"Stop", "Move", "Resize"};
constexpr bool kHasData[] = {false, true, true};

std::string variant_of(const Value& value) {
  auto variant = read_enum_variant(value, "Action", kNames, kHasData);
  return variant ? std::string(variant->name) : variant.error().to_string();
}

TEST(EnumVariantForm, EachVariantOnlyInItsOwnForm) {
  struct Case {
    Value value;
    std::string_view result;
  };
  const Case cases[] = {
      {Value("Stop"), "Stop"},
      {Value(Object{{"Move", 1}}), "Move"},
      // A variant with data given as a bare name, and one without data given
      // as a table, are not accepted.
      {Value("Move"),
       "`Move` is not a valid Action variant. Did you mean `Move`? The other option is "
       "`Resize`, `Stop`"},
      {Value(Object{{"Stop", true}}),
       "`Stop` is not a valid Action variant. Did you mean `Stop`? The other option is `Move`, "
       "`Resize`"},
      {Value(Object{{Value(3), true}}),
       "`I64` is not a valid Action variant. Possible alternatives are `Move`, `Resize`, `Stop`"},
      {Value(Object{}),
       "Expected a valid `Action` variant name as single key in object, but there are 0 keys"},
      {Value(2.0), "Cannot convert `F64` to `Action`"},
  };
  for (const Case& c : cases) EXPECT_EQ(variant_of(c.value), c.result);
}

TEST(EnumVariantForm, SeveralUnnamedValues) {
  auto read = [](const Value& payload) -> std::string {
    auto parts = tuple_from_array<std::uint8_t, std::string>(payload, "Resize", {});
    if (!parts) return parts.error().to_string();
    return std::to_string(std::get<0>(*parts)) + " " + std::get<1>(*parts);
  };
  struct Case {
    Value payload;
    std::string_view result;
  };
  const Case cases[] = {
      {Value(Array{{Value(3), Value("x")}}), "3 x"},
      // Further elements are neither converted nor examined.
      {Value(Array{{Value(3), Value("x"), Value(Object{})}}), "3 x"},
      {Value(Array{}), "missing idx 0 of enum struct Resize"},
      {Value(Array{{Value(3)}}), "missing idx 1 of enum struct Resize"},
      // Elements convert in order: a bad first element is reported before
      // the missing second one.
      {Value(Array{{Value(300)}}), "number too large to fit in target type"},
      {Value(Array{{Value(3), Value(4)}}), "Cannot convert `I64` to `String`"},
      {Value("3 x"), "Cannot convert `String` to `Array`"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.payload), c.result);
}

}  // namespace
}  // namespace dynamic_value
