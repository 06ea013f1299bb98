/*
 * Converts modifiers, window decoration flags, key cap rendering and title button settings to and
 * from dynamic values, and pins the exact error for input that is refused. A case passes a Value
 * through convert, then either compares the result or looks into the returned Error. The flag
 * types travel as names joined by a bar, the enums as one variant name. The cases share no state,
 * so their order does not matter.
 */
#include "input-types/dynamic-conversions.h"

#include <gtest/gtest.h>

namespace input_types {
namespace {

using dynamic_value::Array;
using dynamic_value::Error;
using dynamic_value::Object;
using dynamic_value::Value;

// T appears only in the return type, so callers must spell it out. The options are
// default-constructed, which leaves the value as the only input that differs between cases.
template <class T>
std::expected<T, Error> convert(const Value& value) {
  return dynamic_value::from_dynamic<T>(value, dynamic_value::ConversionOptions{});
}

TEST(InputModifiersDynamic, TextForms) {
  // Spaces around the names are ignored, and CMD is read as the SUPER bit.
  auto mods = convert<Modifiers>(Value(" CMD | SHIFT "));
  ASSERT_TRUE(mods) << mods.error().to_string();
  EXPECT_EQ(*mods, Modifiers::SUPER | Modifiers::SHIFT);

  // The bits do not remember the order of the operands, so SHIFT coming before CTRL is the
  // writer's own order. It also puts no spaces around the bar.
  const Value written = dynamic_value::to_dynamic(Modifiers::SHIFT | Modifiers::CTRL);
  ASSERT_NE(written.as_string(), nullptr);
  EXPECT_EQ(*written.as_string(), "SHIFT|CTRL");
  EXPECT_EQ(*dynamic_value::to_dynamic(Modifiers::NONE).as_string(), "NONE");
}

TEST(InputModifiersDynamic, Failures) {
  // Names are case-sensitive: CTRL is known, Ctrl is not. One bad piece fails the whole text
  // although SHIFT is valid, and the message quotes both the piece and the full input.
  auto bad_name = convert<Modifiers>(Value("SHIFT|Ctrl"));
  ASSERT_FALSE(bad_name);
  EXPECT_EQ(bad_name.error(), Error::message("invalid modifier name Ctrl in SHIFT|Ctrl"));
  EXPECT_EQ(bad_name.error().to_string(), "invalid modifier name Ctrl in SHIFT|Ctrl");

  // A number is not accepted as raw bits; the flag types are read from strings only.
  auto number = convert<Modifiers>(Value(std::uint64_t{2}));
  ASSERT_FALSE(number);
  EXPECT_EQ(number.error(), Error::no_conversion("U64", "String"));
}

TEST(InputWindowDecorationDynamic, TextForms) {
  auto flags = convert<WindowDecorationFlags>(Value("TITLE | RESIZE"));
  ASSERT_TRUE(flags);
  // TITLE is bit 1 and RESIZE is bit 2, so together they give 3.
  EXPECT_EQ(flags->bits(), 3);
  EXPECT_EQ(*dynamic_value::to_dynamic(WindowDecorationFlags::from_bits(1 | 64)).as_string(),
            "TITLE|MACOS_USE_BACKGROUND_COLOR_AS_TITLEBAR_COLOR");

  // The trailing bar leaves an empty last piece, which is looked up like a name and fails. That
  // empty name is why the expected message has two spaces in a row.
  auto bad = convert<WindowDecorationFlags>(Value("TITLE|"));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), Error::message("invalid WindowDecoration name  in TITLE|"));

  // A default-constructed Value is Null, and it is an error here, not an empty set of flags.
  auto null = convert<WindowDecorationFlags>(Value());
  ASSERT_FALSE(null);
  EXPECT_EQ(null.error(), Error::no_conversion("Null", "String"));
}

TEST(InputKeyCapRenderingDynamic, NamesAndFailures) {
  // The order matters: the list is compared element by element with the possible names stored in
  // the error.
  const auto kNames = {"UnixLong", "Emacs", "AppleSymbols", "WindowsLong", "WindowsSymbols"};
  auto emacs = convert<UIKeyCapRendering>(Value("Emacs"));
  ASSERT_TRUE(emacs);
  EXPECT_EQ(*emacs, UIKeyCapRendering::Emacs);

  auto lower = convert<UIKeyCapRendering>(Value("emacs"));
  ASSERT_FALSE(lower);
  // get returns null when the error holds another alternative, so the pointer is asserted before
  // its fields are read.
  const auto* invalid = lower.error().get<Error::InvalidVariantForType>();
  ASSERT_NE(invalid, nullptr);
  EXPECT_EQ(invalid->variant_name, "emacs");
  EXPECT_EQ(invalid->type_name, "UIKeyCapRendering");
  EXPECT_EQ(invalid->possible, std::vector<std::string>(kNames.begin(), kNames.end()));
  // The rest of the suggestion text belongs to the conversion framework.
  EXPECT_TRUE(lower.error().to_string().starts_with(
      "`emacs` is not a valid UIKeyCapRendering variant. Did you mean `Emacs`?"))
      << lower.error().to_string();

  // The enum's own name is the conversion target here, where the flag types report String.
  auto number = convert<UIKeyCapRendering>(Value(std::uint64_t{1}));
  ASSERT_FALSE(number);
  EXPECT_EQ(number.error(), Error::no_conversion("U64", "UIKeyCapRendering"));

  for (auto style : {UIKeyCapRendering::UnixLong, UIKeyCapRendering::WindowsSymbols}) {
    // Comparing the expected object with a plain enum is true only if it holds a value, so a
    // failed conversion fails the check without being dereferenced.
    EXPECT_EQ(convert<UIKeyCapRendering>(dynamic_value::to_dynamic(style)), style);
  }
}

TEST(InputTitleButtonDynamic, ObjectFormsNameNoVariant) {
  Object single;
  // Left is a valid name, yet as an object key it is refused. The error therefore lists Left both
  // as the rejected name and among the possible ones.
  single.insert(Value("Left"), Value(true));
  auto left = convert<IntegratedTitleButtonAlignment>(Value(single));
  ASSERT_FALSE(left);
  EXPECT_EQ(left.error(), Error::invalid_variant_for_type(
                              "Left", "IntegratedTitleButtonAlignment",
                              std::vector<std::string_view>{"Right", "Left"}));

  Object number_key;
  // A key that is not a string has no variant name, so the name of its type, U64, is reported in
  // that place.
  number_key.insert(Value(std::uint64_t{1}), Value());
  auto by_number = convert<IntegratedTitleButton>(Value(number_key));
  ASSERT_FALSE(by_number);
  ASSERT_NE(by_number.error().get<Error::InvalidVariantForType>(), nullptr);
  EXPECT_EQ(by_number.error().get<Error::InvalidVariantForType>()->variant_name, "U64");

  // Both keys are valid names, but the count is what gets reported: 2 here, and 0 for the empty
  // object below.
  Object two;
  two.insert(Value("Hide"), Value());
  two.insert(Value("Close"), Value());
  auto both = convert<IntegratedTitleButton>(Value(two));
  ASSERT_FALSE(both);
  EXPECT_EQ(both.error(), Error::incorrect_number_of_enum_keys("IntegratedTitleButton", 2));
  EXPECT_EQ(convert<IntegratedTitleButton>(Value(Object())).error(),
            Error::incorrect_number_of_enum_keys("IntegratedTitleButton", 0));

  EXPECT_EQ(convert<IntegratedTitleButton>(Value(Array())).error(),
            Error::no_conversion("Array", "IntegratedTitleButton"));
  EXPECT_EQ(convert<IntegratedTitleButton>(Value("Maximize")), IntegratedTitleButton::Maximize);
  EXPECT_EQ(*dynamic_value::to_dynamic(IntegratedTitleButton::Close).as_string(), "Close");
  EXPECT_EQ(*dynamic_value::to_dynamic(IntegratedTitleButtonAlignment::Right).as_string(),
            "Right");
}

TEST(InputTitleButtonStyleDynamic, OnlyWindowsAndGnomeAreRead) {
  EXPECT_EQ(convert<IntegratedTitleButtonStyle>(Value("Windows")),
            IntegratedTitleButtonStyle::Windows);
  EXPECT_EQ(convert<IntegratedTitleButtonStyle>(Value("Gnome")),
            IntegratedTitleButtonStyle::Gnome);

  // This style goes one way: to_dynamic writes MacOsNative, but reading it back fails, even though
  // the error lists it as possible.
  auto mac = convert<IntegratedTitleButtonStyle>(Value("MacOsNative"));
  ASSERT_FALSE(mac);
  EXPECT_EQ(mac.error(), Error::invalid_variant_for_type(
                             "MacOsNative", "integrated_title_button_style",
                             std::vector<std::string_view>{"Windows", "Gnome", "MacOsNative"}));
  EXPECT_EQ(*dynamic_value::to_dynamic(IntegratedTitleButtonStyle::MacOsNative).as_string(),
            "MacOsNative");

  // Unlike the enums above, a value of the wrong type is reported as an invalid variant: the
  // source type I64 is the name and String the one possible choice.
  auto number = convert<IntegratedTitleButtonStyle>(Value(std::int64_t{-1}));
  ASSERT_FALSE(number);
  EXPECT_EQ(number.error(),
            Error::invalid_variant_for_type("I64", "integrated_title_button_style",
                                            std::vector<std::string_view>{"String"}));
}

}  // namespace
}  // namespace input_types
