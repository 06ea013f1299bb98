/*
 * Checks the conversions between dynamic values and the cell attribute types, in both directions.
 * A plain enum is written as a bare string, while a variant with a payload is an object whose
 * single key names it. Inputs go through from_dynamic, and refusals are compared as whole Error
 * values or by a telling part of their text, so the wording of messages is part of what is fixed
 * here. The obj and arr helpers build the nested inputs.
 */
#include <gtest/gtest.h>

#include "cell/cell-attributes.h"
#include "dynamic-value/convert.h"

namespace cell {
namespace {

using dynamic_value::Array;
using dynamic_value::Error;
using dynamic_value::Object;
using dynamic_value::Value;

// These names go into the expected errors below, which are compared with ==, so a new or renamed
// variant has to be reflected here.
const std::vector<std::string_view> kColorAttributeNames = {
    "TrueColorWithPaletteFallback", "TrueColorWithDefaultFallback", "PaletteIndex", "Default"};

// Builds the one-key object that stands for a variant with a payload: obj("PaletteIndex", 3) means
// palette entry 3.
Value obj(std::string key, Value v) { return Value(Object{{Value(std::move(key)), std::move(v)}}); }

// Builds the payload of a variant that has several positional parts.
Value arr(std::vector<Value> items) {
  Array a;
  a.inner = std::move(items);
  return Value(std::move(a));
}

TEST(CellDynamicColor, Accepted) {
  const color::SrgbaTuple red{1, 0, 0, 1};
  struct Case {
    Value value;
    ColorAttribute expected;
  };
  // An index may arrive signed or unsigned as long as it fits, a colour may be given as hex text
  // or by name, and an array element beyond the needed two, here "extra", is ignored.
  const Case cases[] = {
      {Value("Default"), ColorAttribute::default_color()},
      {obj("PaletteIndex", Value(std::uint64_t{200})), ColorAttribute::palette(200)},
      {obj("PaletteIndex", Value(std::int64_t{3})), ColorAttribute::palette(3)},
      {obj("TrueColorWithDefaultFallback", Value("#ff0000")),
       ColorAttribute::true_color_with_default_fallback(red)},
      {obj("TrueColorWithPaletteFallback", arr({Value("red"), Value(std::uint64_t{1}), Value("extra")})),
       ColorAttribute::true_color_with_palette_fallback(red, 1)},
  };
  for (const Case& c : cases) {
    auto got = dynamic_value::from_dynamic<ColorAttribute>(c.value);
    // Stops before the dereference below, which needs a held value.
    ASSERT_TRUE(got.has_value()) << got.error().to_string();
    EXPECT_EQ(*got, c.expected) << c.expected.debug_string();
  }
}

TEST(CellDynamicColor, Refused) {
  struct Case {
    Value value;
    Error error;
  };
  std::vector<Case> cases;
  // The index is a u8, so 300 lies above its limit of 255 and -1 below its limit of 0; the two
  // directions give different messages.
  cases.push_back({obj("PaletteIndex", Value(std::uint64_t{300})),
                   Error::message("number too large to fit in target type")});
  cases.push_back({obj("PaletteIndex", Value(std::int64_t{-1})),
                   Error::message("number too small to fit in target type")});
  // 1.0 is a whole number in range, but it is refused for its type, before its value matters.
  cases.push_back({obj("PaletteIndex", Value(1.0)), Error::no_conversion("F64", "u8")});
  // The name is a real variant, but as a bare string it lacks its payload, so it gets the same
  // error as an unknown name.
  cases.push_back({Value("PaletteIndex"),
                   Error::invalid_variant_for_type("PaletteIndex", "ColorAttribute", kColorAttributeNames)});
  // Array parts are looked up by position from 0: one element leaves idx 1 missing, and an empty
  // array already fails at idx 0.
  cases.push_back({obj("TrueColorWithPaletteFallback", arr({Value("red")})),
                   Error::message("missing idx 1 of enum struct TrueColorWithPaletteFallback")});
  cases.push_back({obj("TrueColorWithPaletteFallback", arr({})),
                   Error::message("missing idx 0 of enum struct TrueColorWithPaletteFallback")});
  cases.push_back({obj("TrueColorWithPaletteFallback", Value("red")), Error::no_conversion("String", "Array")});
  cases.push_back({obj("TrueColorWithDefaultFallback", Value("nope")),
                   Error::message("unknown color name: nope")});
  cases.push_back({obj("Purple", Value()),
                   Error::invalid_variant_for_type("Purple", "ColorAttribute", kColorAttributeNames)});
  // A key that is not a string cannot name a variant, so the error shows the key's type, U64, in
  // place of a name.
  cases.push_back({Value(Object{{Value(std::uint64_t{1}), Value()}}),
                   Error::invalid_variant_for_type("U64", "ColorAttribute", kColorAttributeNames)});
  // Exactly one key is required. The error carries the count found, 0 here and 2 in the next case,
  // where both keys are valid names on their own.
  cases.push_back({Value(Object{}), Error::incorrect_number_of_enum_keys("ColorAttribute", 0)});
  cases.push_back({Value(Object{{Value("PaletteIndex"), Value(std::uint64_t{1})},
                                {Value("Default"), Value()}}),
                   Error::incorrect_number_of_enum_keys("ColorAttribute", 2)});
  cases.push_back({Value(true), Error::no_conversion("Bool", "ColorAttribute")});
  for (const Case& c : cases) {
    auto got = dynamic_value::from_dynamic<ColorAttribute>(c.value);
    ASSERT_FALSE(got.has_value()) << c.error.to_string();
    EXPECT_EQ(got.error(), c.error) << got.error().to_string();
  }
  // Two swapped letters are close enough for a suggestion. Only the start of the message is
  // checked because more text may follow it.
  auto suggestion = dynamic_value::from_dynamic<ColorAttribute>(Value("Defualt"));
  EXPECT_TRUE(suggestion.error().to_string().starts_with(
      "`Defualt` is not a valid ColorAttribute variant. Did you mean `Default`?"))
      << suggestion.error().to_string();
}

TEST(CellDynamicColor, RoundTrip) {
  // One value of each variant. The colour channels are only 0 or 1, so this says nothing about how
  // values in between are rounded.
  for (ColorAttribute c : {ColorAttribute::default_color(), ColorAttribute::palette(7),
                           ColorAttribute::true_color_with_default_fallback({0, 0, 1, 1}),
                           ColorAttribute::true_color_with_palette_fallback({1, 0, 0, 1}, 9)}) {
    auto back = dynamic_value::from_dynamic<ColorAttribute>(dynamic_value::to_dynamic(c));
    ASSERT_TRUE(back.has_value()) << back.error().to_string();
    EXPECT_EQ(*back, c);
  }
}

TEST(CellDynamicEnums, TextForms) {
  // Comparing the result directly with an enumerator also fails when the conversion returned an
  // error.
  EXPECT_EQ(dynamic_value::from_dynamic<SemanticType>(Value("Prompt")), SemanticType::Prompt);
  EXPECT_EQ(dynamic_value::to_dynamic(SemanticType::Input), Value("Input"));
  EXPECT_EQ(dynamic_value::to_dynamic(Intensity::Half), Value("Half"));
  EXPECT_EQ(dynamic_value::from_dynamic<Intensity>(Value("Half")), Intensity::Half);
  EXPECT_EQ(dynamic_value::from_dynamic<Blink>(Value("Rapid")), Blink::Rapid);

  const std::vector<std::string_view> underline_names = {"None",  "Single", "Double",
                                                         "Curly", "Dotted", "Dashed"};
  // Names are matched by case: "curly" is not "Curly".
  EXPECT_EQ(dynamic_value::from_dynamic<Underline>(Value("curly")).error(),
            Error::invalid_variant_for_type("curly", "Underline", underline_names));
  // An enum without payloads does not accept the object form, even when the key is a correct name;
  // the error then reports that name as invalid.
  EXPECT_EQ(dynamic_value::from_dynamic<Underline>(obj("Curly", Value())).error(),
            Error::invalid_variant_for_type("Curly", "Underline", underline_names));
  // Numbers are not taken as positions in the list of names.
  EXPECT_EQ(dynamic_value::from_dynamic<Underline>(Value(std::uint64_t{3})).error(),
            Error::no_conversion("U64", "Underline"));
  const std::vector<std::string_view> semantic_names = {"Output", "Input", "Prompt"};
  EXPECT_EQ(dynamic_value::from_dynamic<SemanticType>(Value("Shell")).error(),
            Error::invalid_variant_for_type("Shell", "SemanticType", semantic_names));
  // An object with no key is reported by its key count, before a name is looked for.
  EXPECT_EQ(dynamic_value::from_dynamic<SemanticType>(Value(Object{})).error(),
            Error::incorrect_number_of_enum_keys("SemanticType", 0));
}

TEST(CellDynamicHyperlink, Record) {
  Value value(Object{{Value("params"), Value(Object{{Value("id"), Value("x")}})},
                     {Value("uri"), Value("u")},
                     {Value("implicit"), Value(true)}});
  auto link = dynamic_value::from_dynamic<Hyperlink>(value);
  ASSERT_TRUE(link.has_value()) << link.error().to_string();
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(*link, (Hyperlink{{{"id", "x"}}, "u", true}));
  auto back = dynamic_value::from_dynamic<Hyperlink>(dynamic_value::to_dynamic(*link));
  EXPECT_EQ(back, link);

  // `implicit` has no default: leaving it out is an error, even though false might seem the
  // natural value.
  Value missing(Object{{Value("params"), Value(Object{})}, {Value("uri"), Value("u")}});
  auto failed = dynamic_value::from_dynamic<Hyperlink>(missing);
  ASSERT_FALSE(failed.has_value());
  // Only a part of the message is searched for, so text placed around it by the record conversion
  // does not matter.
  EXPECT_NE(failed.error().to_string().find("missing field `implicit`"), std::string::npos)
      << failed.error().to_string();

  // The other two fields are valid, so the failure can come only from params, which must be an
  // object and not a string.
  Value bad_params(Object{{Value("params"), Value("x")}, {Value("uri"), Value("u")},
                          {Value("implicit"), Value(false)}});
  auto bad = dynamic_value::from_dynamic<Hyperlink>(bad_params);
  ASSERT_FALSE(bad.has_value());
  EXPECT_NE(bad.error().to_string().find("Cannot convert `String` to `HashMap`"), std::string::npos)
      << bad.error().to_string();

  EXPECT_EQ(dynamic_value::from_dynamic<Hyperlink>(Value("u")).error(),
            Error::no_conversion("String", "Hyperlink"));
  // A null value means "no link": the conversion succeeds and holds a null pointer, which callers
  // must tell apart from an error.
  auto none = shared_hyperlink_from_dynamic(Value(), {});
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(*none, nullptr);
}

TEST(CellDynamicAttributeChange, Variants) {
  // The key selects the kind of change and the payload is converted as that kind's own type, here
  // a bool.
  auto italic = dynamic_value::from_dynamic<AttributeChange>(obj("Italic", Value(true)));
  ASSERT_TRUE(italic.has_value());
  EXPECT_EQ(*italic, AttributeChange::of_flag(AttributeChange::Kind::Italic, true));
  EXPECT_EQ(*dynamic_value::from_dynamic<AttributeChange>(obj("Intensity", Value("Bold"))),
            AttributeChange::of_intensity(Intensity::Bold));
  EXPECT_EQ(*dynamic_value::from_dynamic<AttributeChange>(obj("Underline", Value("Double"))),
            AttributeChange::of_underline(Underline::Double));
  // Two levels: the outer key picks the change, and the inner object goes through the
  // ColorAttribute conversion tested above.
  EXPECT_EQ(*dynamic_value::from_dynamic<AttributeChange>(
                obj("Foreground", obj("PaletteIndex", Value(std::uint64_t{2})))),
            AttributeChange::of_foreground(ColorAttribute::palette(2)));
  // A null payload is a valid change with no link, not a missing value.
  EXPECT_EQ(*dynamic_value::from_dynamic<AttributeChange>(obj("Hyperlink", Value())),
            AttributeChange::of_hyperlink(nullptr));
  auto link = dynamic_value::from_dynamic<AttributeChange>(obj(
      "Hyperlink", Value(Object{{Value("params"), Value(Object{})},
                                {Value("uri"), Value("u")},
                                {Value("implicit"), Value(false)}})));
  ASSERT_TRUE(link.has_value());
  EXPECT_EQ(link->hyperlink->uri, "u");
}

TEST(CellDynamicAttributeChange, Refused) {
  // StrikeThrough has a capital T in the dynamic form; the spelling matters because names are
  // matched exactly.
  const std::vector<std::string_view> names = {"Intensity", "Underline", "Italic",     "Blink",
                                               "Reverse",   "StrikeThrough", "Invisible",
                                               "Foreground", "Background", "Hyperlink"};
  // Italic needs a value, so the bare name is refused.
  EXPECT_EQ(dynamic_value::from_dynamic<AttributeChange>(Value("Italic")).error(),
            Error::invalid_variant_for_type("Italic", "AttributeChange", names));
  // Bold is a value of Intensity, not a change of its own; the accepted form nests it under the
  // Intensity key.
  EXPECT_EQ(dynamic_value::from_dynamic<AttributeChange>(obj("Bold", Value(true))).error(),
            Error::invalid_variant_for_type("Bold", "AttributeChange", names));
  EXPECT_EQ(dynamic_value::from_dynamic<AttributeChange>(Value(Object{})).error(),
            Error::incorrect_number_of_enum_keys("AttributeChange", 0));
  EXPECT_EQ(dynamic_value::from_dynamic<AttributeChange>(Value(1.5)).error(),
            Error::no_conversion("F64", "AttributeChange"));
  // An error in the payload comes out unchanged: it names bool, or Blink in the next check, and
  // not AttributeChange.
  EXPECT_EQ(dynamic_value::from_dynamic<AttributeChange>(obj("Italic", Value("yes"))).error(),
            Error::no_conversion("String", "bool"));
  EXPECT_EQ(dynamic_value::from_dynamic<AttributeChange>(obj("Blink", Value("Fast"))).error(),
            Error::invalid_variant_for_type("Fast", "Blink",
                                            std::vector<std::string_view>{"None", "Slow", "Rapid"}));
}

}  // namespace
}  // namespace cell
