/*
 * Converts paragraph direction hints to dynamic values and back, and checks how from_dynamic
 * refuses other input. A hint travels as a plain string holding its name. Refusals fall into three
 * error kinds by the shape of the input: strings and one-key objects give InvalidVariantForType,
 * objects with another number of keys give IncorrectNumberOfEnumKeys, and the remaining kinds
 * tested give NoConversion.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bidi/paragraph-direction-dynamic.h"

namespace bidi {
namespace {

namespace dv = dynamic_value;
using H = ParagraphDirectionHint;

// Compared as a whole vector with the names an error offers, so the order counts as well as the
// spelling.
const std::vector<std::string> all_names = {"LeftToRight", "RightToLeft", "AutoLeftToRight",
                                            "AutoRightToLeft"};

TEST(BidiHintDynamic, EveryNameRoundTrips) {
  for (H hint : {H::LeftToRight, H::RightToLeft, H::AutoLeftToRight, H::AutoRightToLeft}) {
    const dv::Value value = dv::to_dynamic(hint);
    // Ends the test on null, since the next line dereferences the pointer.
    ASSERT_NE(value.as_string(), nullptr);
    EXPECT_EQ(*value.as_string(), paragraph_direction_hint_name(hint));
    const auto back = dv::from_dynamic<H>(value);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, hint);
  }
}

struct InvalidVariantCase {
  const char* name;
  dv::Value value;
  std::string variant_name;
};

TEST(BidiHintDynamic, UnknownNamesAndOneKeyObjectsAreInvalidVariants) {
  std::vector<InvalidVariantCase> cases;
  cases.push_back({"WrongCase", dv::Value("lefttoright"), "lefttoright"});
  cases.push_back({"Empty", dv::Value(""), ""});
  // A valid name used as a key is still refused, and the error reports that key as the variant
  // name.
  cases.push_back({"KnownNameAsKey", dv::Value(dv::Object{{dv::Value("LeftToRight"), true}}),
                   "LeftToRight"});
  // For a key that is not a string the error gives the kind of the key, U64, and not its value 1.
  cases.push_back({"NumberKey",
                   dv::Value(dv::Object{{dv::Value(std::uint64_t{1}), dv::Value("x")}}), "U64"});
  for (const auto& c : cases) {
    const auto result = dv::from_dynamic<H>(c.value);
    ASSERT_FALSE(result) << c.name;
    const auto* invalid = result.error().get<dv::Error::InvalidVariantForType>();
    ASSERT_NE(invalid, nullptr) << c.name << ": " << result.error().to_string();
    EXPECT_EQ(invalid->variant_name, c.variant_name) << c.name;
    EXPECT_EQ(invalid->type_name, "ParagraphDirectionHint") << c.name;
    EXPECT_EQ(invalid->possible, all_names) << c.name;
  }
}

TEST(BidiHintDynamic, ObjectsWithOtherKeyCountsAreRejected) {
  const dv::Value empty{dv::Object{}};
  // Both keys are valid names, yet the error must be about their number.
  const dv::Value two{dv::Object{{dv::Value("LeftToRight"), true}, {dv::Value("RightToLeft"), true}}};
  // The pairs hold pointers so that the values are not copied into the initializer list.
  for (const auto& [value, count] : {std::pair{&empty, 0u}, std::pair{&two, 2u}}) {
    const auto result = dv::from_dynamic<H>(*value);
    ASSERT_FALSE(result);
    const auto* keys = result.error().get<dv::Error::IncorrectNumberOfEnumKeys>();
    ASSERT_NE(keys, nullptr) << result.error().to_string();
    EXPECT_EQ(keys->type_name, "ParagraphDirectionHint");
    EXPECT_EQ(keys->num_keys, count);
  }
}

TEST(BidiHintDynamic, OtherKindsHaveNoConversion) {
  dv::Array array;
  // A valid name inside the array does not make the array convertible.
  array.inner.push_back(dv::Value("LeftToRight"));
  // Built by a lambda so that the list can be const while the array is still moved into it;
  // `array` is left moved-from.
  const std::vector<std::pair<dv::Value, std::string>> cases = [&] {
    std::vector<std::pair<dv::Value, std::string>> out;
    out.emplace_back(dv::Value(), "Null");
    out.emplace_back(dv::Value(true), "Bool");
    out.emplace_back(dv::Value(std::move(array)), "Array");
    out.emplace_back(dv::Value(std::uint64_t{0}), "U64");
    out.emplace_back(dv::Value(std::int64_t{-1}), "I64");
    out.emplace_back(dv::Value(1.5), "F64");
    return out;
  }();
  for (const auto& [value, kind] : cases) {
    const auto result = dv::from_dynamic<H>(value);
    ASSERT_FALSE(result) << kind;
    const auto* none = result.error().get<dv::Error::NoConversion>();
    ASSERT_NE(none, nullptr) << kind << ": " << result.error().to_string();
    EXPECT_EQ(none->source_type, kind);
    EXPECT_EQ(none->dest_type, "ParagraphDirectionHint");
  }
}

}  // namespace
}  // namespace bidi
