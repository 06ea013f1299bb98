// The window frame, the tab bar's button texts and the title button colour.

#include "config/appearance/window-frame.h"

#include <gtest/gtest.h>

#include "config/types/tests/conversion-text.h"
#include "dynamic-value/convert.h"

namespace config {
namespace {

using dynamic_value::Object;
using dynamic_value::Value;
using testing_support::conversion_outcome;
using testing_support::conversion_text;

// An empty table must give the defaults, so no field may be required. In the written form, absent
// optional values appear as nil rather than being left out.
TEST(WindowFrameConfig, DefaultsAndTheirWrittenForm) {
  EXPECT_EQ(dynamic_value::from_dynamic<WindowFrameConfig>(Value(Object{})), WindowFrameConfig{});
  const Value written = dynamic_value::to_dynamic(WindowFrameConfig{});
  EXPECT_EQ(written.pretty_string(),
            "{\n"
            "    \"active_titlebar_bg\": \"#333333\",\n"
            "    \"active_titlebar_border_bottom\": \"#2b2042\",\n"
            "    \"active_titlebar_fg\": \"#ffffff\",\n"
            "    \"border_bottom_color\": nil,\n"
            "    \"border_bottom_height\": \"0px\",\n"
            "    \"border_left_color\": nil,\n"
            "    \"border_left_width\": \"0px\",\n"
            "    \"border_right_color\": nil,\n"
            "    \"border_right_width\": \"0px\",\n"
            "    \"border_top_color\": nil,\n"
            "    \"border_top_height\": \"0px\",\n"
            "    \"button_bg\": \"#333333\",\n"
            "    \"button_fg\": \"#cccccc\",\n"
            "    \"button_hover_bg\": \"#1f1f1f\",\n"
            "    \"button_hover_fg\": \"#ffffff\",\n"
            "    \"font\": nil,\n"
            "    \"font_size\": nil,\n"
            "    \"inactive_titlebar_bg\": \"#333333\",\n"
            "    \"inactive_titlebar_border_bottom\": \"#2b2042\",\n"
            "    \"inactive_titlebar_fg\": \"#cccccc\",\n"
            "}");
  // The written defaults contain nil entries, so this also needs optional fields to accept Null.
  EXPECT_EQ(dynamic_value::from_dynamic<WindowFrameConfig>(written), WindowFrameConfig{});
  // Colour channels are fractions of 255, and the 0x1f in "#1f1f1f" is 31. The comparison is
  // exact, so parsing must arrive at this very float.
  EXPECT_EQ(WindowFrameConfig{}.button_hover_bg.color.r, 31.0f / 255.0f);
}

TEST(WindowFrameConfig, Fields) {
  // The values cover the accepted forms: an integer for the float font_size, a width as text with
  // a unit or as a bare number counted in pixels, a colour by name or in hex, and Null for an
  // optional colour. The font entry spells out is_fallback and is_synthetic because FontAttributes
  // requires both.
  const auto frame = dynamic_value::from_dynamic<WindowFrameConfig>(Value(Object{
      {"font_size", 14},
      {"border_left_width", "2px"},
      {"border_top_height", 0.5},
      {"border_bottom_color", "purple"},
      {"border_right_color", Value()},
      {"font", Object{{"font", dynamic_value::Array{{Value(Object{{"family", "Roboto"},
                                                                  {"weight", "Bold"},
                                                                  {"is_fallback", false},
                                                                  {"is_synthetic", false}})}}}}},
      {"active_titlebar_fg", "#010203"}}));
  // The checks below dereference `frame`, so the test has to stop here if the conversion failed.
  ASSERT_TRUE(frame) << frame.error().to_string();
  EXPECT_EQ(frame->font_size, 14.0);
  EXPECT_EQ(frame->border_left_width, Dimension::pixels(2));
  EXPECT_EQ(frame->border_top_height, Dimension::pixels(0.5f));
  EXPECT_EQ(frame->border_bottom_color, RgbaColor::parse("purple").value());
  EXPECT_EQ(frame->border_right_color, std::nullopt);
  ASSERT_TRUE(frame->font);
  EXPECT_EQ(frame->font->font.at(0).family, "Roboto");
  EXPECT_EQ(frame->active_titlebar_fg.to_string(), "#010203");
  // Input forms need not survive writing, but values must: the bare 0.5 and the name "purple" have
  // to come back as an equal frame.
  EXPECT_EQ(dynamic_value::from_dynamic<WindowFrameConfig>(dynamic_value::to_dynamic(*frame)),
            *frame);

  struct Case {
    Value value;
    std::string_view result;
  };
  // Null suits font_size, which is optional, but counts as a missing field for active_titlebar_bg,
  // even though leaving that key out gives its default. An error in a field names the type and the
  // field and then prints the whole object. A value that is no object fails before any field is
  // looked at, so its message has neither.
  const Case cases[] = {
      {Value(Object{{"font_size", Value()}}), "ok"},
      {Value(Object{{"active_titlebar_bg", Value()}}),
       "Error processing WindowFrameConfig::active_titlebar_bg: missing field "
       "`active_titlebar_bg`.\n{\n    \"active_titlebar_bg\": nil,\n}"},
      {Value(Object{{"button_fg", "no colour"}}),
       "Error processing WindowFrameConfig::button_fg: failed to parse no colour as "
       "RgbaColor.\n{\n    \"button_fg\": \"no colour\",\n}"},
      {Value(Object{{"font_size", "12pt"}}),
       "Error processing WindowFrameConfig::font_size: Cannot convert `String` to `f64`.\n{\n    "
       "\"font_size\": \"12pt\",\n}"},
      {Value("frame"), "Cannot convert `String` to `WindowFrameConfig`"},
  };
  for (const Case& c : cases) {
    // The failing row is identified by its input value, as the rows have no names.
    EXPECT_EQ(conversion_outcome<WindowFrameConfig>(c.value), c.result) << c.value.debug_string();
  }
}

TEST(TabBarStyle, Conversions) {
  // The text is a UTF-8 symbol between two spaces. Comparing the whole struct shows that the
  // spaces are kept and that fields not given stay at their defaults.
  const auto style =
      dynamic_value::from_dynamic<TabBarStyle>(Value(Object{{"new_tab", " \xe2\x9e\x95 "}}));
  ASSERT_TRUE(style);
  TabBarStyle expected;
  expected.new_tab = " \xe2\x9e\x95 ";
  EXPECT_EQ(*style, expected);
  EXPECT_EQ(TabBarStyle{}.window_close_hover, " X ");

  // A number is not turned into text for a String field; it fails with the field's name.
  EXPECT_EQ(conversion_outcome<TabBarStyle>(Value(Object{{"new_tab", 5}})),
            "Error processing TabBarStyle::new_tab: Cannot convert `I64` to `String`.\n{\n    "
            "\"new_tab\": 5,\n}");
  // Null differs from an absent key here: without window_hide the default " . " is used, while an
  // explicit Null is reported as missing.
  EXPECT_EQ(conversion_outcome<TabBarStyle>(Value(Object{{"window_hide", Value()}})),
            "Error processing TabBarStyle::window_hide: missing field `window_hide`.\n{\n    "
            "\"window_hide\": nil,\n}");
  // By default each hover text equals its plain counterpart, so hovering alone does not change the
  // text.
  EXPECT_EQ(dynamic_value::to_dynamic(TabBarStyle{}).debug_string(),
            "{\"new_tab\": \" + \", \"new_tab_hover\": \" + \", \"window_close\": \" X \", "
            "\"window_close_hover\": \" X \", \"window_hide\": \" . \", \"window_hide_hover\": "
            "\" . \", \"window_maximize\": \" - \", \"window_maximize_hover\": \" - \"}");
}

TEST(IntegratedTitleButtonColor, Conversions) {
  struct Case {
    Value value;
    std::string_view result;
  };
  // A string must match "auto" as a whole, in any letter case. Otherwise it is parsed as a colour,
  // so "autox" and " auto" with its leading space fail with the colour's message. In the object
  // form the key names the variant: Custom takes a colour, whereas Auto is accepted only as a
  // plain string.
  const Case cases[] = {
      {Value("Auto"), "Auto"},
      {Value("AUTO"), "Auto"},
      {Value("auto"), "Auto"},
      {Value("aUtO"), "Auto"},
      {Value("#ff0000"), "Custom(RgbaColor { color: SrgbaTuple(1.0, 0.0, 0.0, 1.0) })"},
      {Value("autox"), "failed to parse autox as RgbaColor"},
      {Value(" auto"), "failed to parse  auto as RgbaColor"},
      {Value(5), "Cannot convert `I64` to `String`"},
      // The written form of Custom reads back.
      {Value(Object{{"Custom", "#00ff00"}}),
       "Custom(RgbaColor { color: SrgbaTuple(0.0, 1.0, 0.0, 1.0) })"},
      {Value(Object{{"Custom", "nope"}}), "failed to parse nope as RgbaColor"},
      {Value(Object{{"Auto", "x"}}),
       "`Auto` is not a valid IntegratedTitleButtonColor variant. Did you mean `Auto`? The "
       "other option is `Custom`"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(conversion_text<IntegratedTitleButtonColor>(c.value), c.result)
        << c.value.debug_string();
  }
  // Auto, the default, is written as a bare string, and Custom as an object with one key, so the
  // two can't be confused when read.
  EXPECT_EQ(dynamic_value::to_dynamic(IntegratedTitleButtonColor()), Value("Auto"));
  const auto custom = IntegratedTitleButtonColor::custom(RgbaColor::parse("#123456").value());
  const Value written = dynamic_value::to_dynamic(custom);
  EXPECT_EQ(written.debug_string(), "{\"Custom\": \"#123456\"}");
  // Equality after the round trip covers both the variant and its colour.
  EXPECT_EQ(dynamic_value::from_dynamic<IntegratedTitleButtonColor>(written), custom);
}

}  // namespace
}  // namespace config
