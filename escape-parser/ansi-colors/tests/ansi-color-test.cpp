#include "escape-parser/ansi-colors/ansi-color.h"

#include <gtest/gtest.h>

namespace escape_parser {
namespace {

using dynamic_value::Object;
using dynamic_value::Value;

TEST(AnsiColor, NamesRoundTripWithTheirPaletteIndex) {
  auto color = ansi_color_from_dynamic(Value("Fuchsia"));
  ASSERT_TRUE(color.has_value());
  EXPECT_EQ(palette_index(*color), 13);
  EXPECT_EQ(ansi_color_to_dynamic(*color), Value("Fuchsia"));

  for (std::uint8_t i = 0; i < 16; ++i) {
    const auto c = static_cast<AnsiColor>(i);
    auto back = ansi_color_from_dynamic(ansi_color_to_dynamic(c));
    ASSERT_TRUE(back.has_value()) << int(i);
    EXPECT_EQ(*back, c);
  }
  EXPECT_EQ(ansi_color_name(AnsiColor::Grey), "Grey");
}

TEST(AnsiColor, NameIsCaseSensitiveAndListsAllSixteen) {
  auto color = ansi_color_from_dynamic(Value("fuchsia"));
  ASSERT_FALSE(color.has_value());
  EXPECT_EQ(color.error(), dynamic_value::Error::invalid_variant_for_type(
                               "fuchsia", "AnsiColor", dynamic_value::EnumNames<AnsiColor>::names));
}

TEST(AnsiColor, NumbersAndKeyedObjectsAreRejected) {
  auto number = ansi_color_from_dynamic(Value(std::uint64_t{3}));
  ASSERT_FALSE(number.has_value());
  EXPECT_EQ(number.error(), dynamic_value::Error::no_conversion("U64", "AnsiColor"));

  Object keyed;
  keyed.insert(Value("Red"), Value(true));
  auto one_key = ansi_color_from_dynamic(Value(std::move(keyed)));
  ASSERT_FALSE(one_key.has_value());
  EXPECT_NE(one_key.error().to_string().find("Red"), std::string::npos);

  Object two;
  two.insert(Value("Red"), Value(true));
  two.insert(Value("Blue"), Value(true));
  auto two_keys = ansi_color_from_dynamic(Value(std::move(two)));
  ASSERT_FALSE(two_keys.has_value());
  EXPECT_EQ(two_keys.error(), dynamic_value::Error::incorrect_number_of_enum_keys("AnsiColor", 2));
}

}  // namespace
}  // namespace escape_parser
