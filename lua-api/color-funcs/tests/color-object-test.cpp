// The ColorWrap object from Lua: its methods against worked values (HSL
// conversions both ways, WCAG contrast examples, the L*a*b* of primaries),
// its metamethods, and the errors a script sees for wrong arguments.

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "lua-api/color-funcs/tests/color-lua.h"

namespace lua_api::color_funcs {
namespace {

using ColorObjectTest = ColorLuaTest;

// Every case pairs a Lua expression with the text eval() gives for it. Where hsla() is the last
// argument of from_hsla(), Lua passes on all four results, so those cases run a colour through
// both conversions. The outer parentheses around select(4, ...) cut the results down to one value.
TEST_F(ColorObjectTest, HslConversionsBothWays) {
  // The cases also fix what happens outside the usual ranges: hue -120 wraps to 240, saturation 2
  // counts as 1, and the string '120' is accepted as a number. Grey has no hue of its own and
  // reports 0, and its lightness is 128 / 255 = 0.501961.
  const std::pair<std::string, std::string> cases[] = {
      // #336699 is (0.2, 0.4, 0.6): hue 210, saturation 0.5, lightness 0.4.
      {"color.parse('#336699'):hsla()", "210 0.5 0.4 1"},
      {"color.parse('#ff0000'):hsla()", "0 1 0.5 1"},
      {"color.parse('#808080'):hsla()", "0 0 0.501961 1"},
      {"color.from_hsla(210, 0.5, 0.4, 1):srgba_u8()", "51 102 153 255"},
      {"color.from_hsla(color.parse('#336699'):hsla())", "#336699"},
      {"color.from_hsla(color.parse('#c71585'):hsla())", "#c71585"},
      {"color.from_hsla(0, 1, 0.5, 1)", "#ff0000"},
      {"color.from_hsla(-120, 1, 0.5, 1) == color.from_hsla(240, 1, 0.5, 1)", "true"},
      {"color.from_hsla(240, 1, 0.5, 1)", "#0000ff"},
      {"color.from_hsla(0, 2, 0.5, 1) == color.from_hsla(0, 1, 0.5, 1)", "true"},
      {"color.from_hsla('120', 1, 0.5, 1)", "#00ff00"},
      // HSLA: the alpha survives the round trip and shows in the text.
      {"color.from_hsla(0, 1, 0.5, 0.5)", "rgba(100% 0% 0% 50%)"},
      {"(select(4, color.from_hsla(210, 0.5, 0.4, 0.25):hsla()))", "0.25"},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the streamed
  // expression tells which one failed.
  for (const auto& [expression, expected] : cases) EXPECT_EQ(eval(expression), expected) << expression;
}

// From red at hue 0, the complement is at 180, the triad at 120 and 240, and the square yields 90,
// 270 and 180 in that order. At hue 90 the red channel is 0.5, and 0.5 * 255 = 127.5 is written as
// 7f, so the fraction is dropped. complement_ryb() lands on another hue than complement(). Grey
// has saturation 0, so turning its hue changes nothing.
TEST_F(ColorObjectTest, DerivedColours) {
  // The relative methods move a value by a share of the way left: lighten(2) on lightness 0.4
  // gives 0.4 + 0.6 * 2 = 1.6, which is held at 1. lighten_fixed(-5) is held at 0 in the same way.
  // For the hue case, 10 - 30 = -20 wraps to 340; the addition keeps just the first result of
  // hsla(), and floor(x + 0.5) rounds away float noise. Surplus arguments, as in complement(1, 2),
  // are ignored.
  const std::pair<std::string, std::string> cases[] = {
      {"color.parse('red'):complement()", "#00ffff"},
      {"color.parse('red'):triad()", "#00ff00 #0000ff"},
      {"color.parse('red'):square()", "#7fff00 #7f00ff #00ffff"},
      {"color.parse('red'):complement_ryb()", "#00ff48"},
      {"color.parse('#808080'):complement()", "#808080"},
      {"color.parse('#808080'):adjust_hue_fixed(77)", "#808080"},
      {"color.parse('#808080'):triad()", "#808080 #808080"},
      {"(select(2, color.parse('#808080'):saturate(0.5):hsla()))", "0.5"},
      {"color.parse('#336699'):lighten(1)", "#ffffff"},
      {"color.parse('#336699'):lighten(2)", "#ffffff"},
      {"color.parse('#336699'):darken(1)", "#000000"},
      {"color.parse('#336699'):lighten_fixed(-5)", "#000000"},
      {"(select(4, color.from_hsla(10, 1, 0.5, 0.5):darken(1):hsla()))", "0.5"},
      {"color.parse('#336699'):darken(-0.2) == color.parse('#336699'):lighten(0.2)", "true"},
      {"color.parse('#336699'):lighten('0.5') == color.parse('#336699'):lighten(0.5)", "true"},
      // Lightness 0.4 moved half way to 1 is 0.7; fixed steps add.
      {"(select(3, color.parse('#336699'):lighten(0.5):hsla()))", "0.7"},
      {"(select(3, color.parse('#336699'):lighten_fixed(0.1):hsla()))", "0.5"},
      {"(select(2, color.parse('#336699'):desaturate(0.5):hsla()))", "0.25"},
      {"(select(2, color.parse('#336699'):desaturate_fixed(0.1):hsla()))", "0.4"},
      {"color.parse('#336699'):adjust_hue_fixed(360) == color.parse('#336699')", "true"},
      {"color.parse('#336699'):adjust_hue_fixed(-360) == color.parse('#336699')", "true"},
      {"math.floor(color.from_hsla(10, 1, 0.5, 1):adjust_hue_fixed(-30):hsla() + 0.5)", "340"},
      {"color.parse('red'):complement(1, 2) == color.parse('red'):complement()", "true"},
  };
  for (const auto& [expression, expected] : cases) EXPECT_EQ(eval(expression), expected) << expression;
}

// srgba_u8() cuts off fractions for alpha as well as colour: 0.5 * 255 = 127.5 gives 127. Its
// results are Lua integers, which math.type confirms on the first one.
TEST_F(ColorObjectTest, OtherModels) {
  // The linear value comes from the sRGB curve, ((0.5 + 0.055) / 1.055) ^ 2.4 = 0.214041, while
  // alpha is passed through unchanged. The L*a*b* formats have three places, and string.format
  // ignores any result after the third. An opaque colour prints as hex digits, a translucent one
  // as percentages.
  const std::pair<std::string, std::string> cases[] = {
      {"color.from_hsla(0, 0, 0.5, 0.5):srgba_u8()", "127 127 127 127"},
      {"color.parse('white'):srgba_u8()", "255 255 255 255"},
      {"math.type(color.parse('white'):srgba_u8())", "integer"},
      // sRGB 0.5 is 0.214041 in linear light.
      {"color.from_hsla(0, 0, 0.5, 1):linear_rgba()", "0.214041 0.214041 0.214041 1"},
      // Red, green and blue in CIE L*a*b* (D65).
      {"string.format('%.1f %.1f %.1f', color.parse('#ff0000'):laba())", "53.2 80.1 67.2"},
      {"string.format('%.1f %.1f %.1f', color.parse('#00ff00'):laba())", "87.7 -86.2 83.2"},
      {"string.format('%.1f %.1f %.1f', color.parse('#0000ff'):laba())", "32.3 79.2 -107.9"},
      {"tostring(color.parse('#808080'))", "#808080"},
      {"tostring(color.parse('rgba(100% 0% 0% 50%)'))", "rgba(100% 0% 0% 50%)"},
  };
  for (const auto& [expression, expected] : cases) EXPECT_EQ(eval(expression), expected) << expression;
}

// The contrast ratios quoted in the accessibility guidelines' examples.
TEST_F(ColorObjectTest, ContrastRatiosOfTheGuidelinesExamples) {
  // The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance: 1.05 / 0.05 = 21 for
  // white and black, and 1.05 / 0.2626 = 4.00 for red on white. Swapping the two colours must not
  // change it. The greys #767676 and #777777 lie on either side of the guidelines' 4.5 limit. The
  // whole results read "21" and "1" because show() prints floats with %.6g.
  const std::pair<std::string, std::string> cases[] = {
      {"color.parse('black'):contrast_ratio(color.parse('white'))", "21"},
      {"color.parse('white'):contrast_ratio(color.parse('black'))", "21"},
      {"string.format('%.2f', color.parse('#767676'):contrast_ratio(color.parse('white')))", "4.54"},
      {"string.format('%.2f', color.parse('#777777'):contrast_ratio(color.parse('white')))", "4.48"},
      {"string.format('%.2f', color.parse('#595959'):contrast_ratio(color.parse('white')))", "7.00"},
      {"string.format('%.2f', color.parse('white'):contrast_ratio(color.parse('#0000ff')))", "8.59"},
      {"string.format('%.2f', color.parse('#ff0000'):contrast_ratio(color.parse('white')))", "4.00"},
      {"color.parse('#336699'):contrast_ratio(color.parse('#336699'))", "1"},
  };
  for (const auto& [expression, expected] : cases) EXPECT_EQ(eval(expression), expected) << expression;
}

TEST_F(ColorObjectTest, ColourDifference) {
  EXPECT_EQ(eval("color.parse('#336699'):delta_e(color.parse('#336699'))"), "0");
  // L* 0 against 100 at equal a* and b*: the difference is the lightness step.
  EXPECT_EQ(eval("string.format('%.2f', color.parse('black'):delta_e(color.parse('white')))"), "100.00");
  // Comparing the two directions inside Lua checks symmetry without fixing a number for the
  // distance itself.
  EXPECT_EQ(eval("color.parse('red'):delta_e(color.parse('blue')) == "
                 "color.parse('blue'):delta_e(color.parse('red'))"),
            "true");
}

// Lua calls __eq just when both operands are tables or both are userdata, so comparing a colour
// with a string or a number is plainly false and raises nothing. Two colours are compared by
// value, and one step in the blue channel is enough to make them differ.
TEST_F(ColorObjectTest, ObjectsAreImmutableValues) {
  // eval() puts its text after "return", so a case that needs statements wraps them in a function
  // and calls it at once. The last case returns c after c:lighten(0.5) to show that the method
  // leaves its receiver as it was.
  const std::pair<std::string, std::string> cases[] = {
      {"color.parse('#ff0000') == color.parse('red')", "true"},
      {"color.parse('#ff0000') == color.parse('#ff0001')", "false"},
      {"color.parse('red') == 'red'", "false"},
      {"color.parse('red') == 1", "false"},
      {"getmetatable(color.parse('red'))", "false"},
      {"color.parse('red').nope", "error: attempt to get an unknown field 'nope'"},
      {"(function() local c = color.parse('red') c.r = 1 end)()",
       "error: attempt to set field 'r' of a ColorWrap, which is immutable"},
      {"(function() local c = color.parse('red') local d = c:lighten(0.5) return c end)()", "#ff0000"},
  };
  for (const auto& [expression, expected] : cases) EXPECT_EQ(eval(expression), expected) << expression;
}

// Calling with a dot passes no self, so the argument check meets either nothing or the wrong value
// there. Self counts as the first argument, which is why the first argument a script writes is
// reported as #2.
TEST_F(ColorObjectTest, WrongArguments) {
  // With both self and the amount wrong, self is reported. A value that is no userdata and a
  // userdata of another type give different texts: 'white' fails the conversion, io.stdout the
  // type check. io.stdout also gets as far as __eq, being userdata, so that comparison raises
  // where the one with a string is just false.
  const std::pair<std::string, std::string> cases[] = {
      {"color.parse('red').lighten()",
       "error: bad argument `self` to `ColorWrap.lighten`: error converting Lua missing argument to "
       "userdata"},
      {"color.parse('red').lighten(5, 0.1)",
       "error: bad argument `self` to `ColorWrap.lighten`: userdata is not expected type"},
      {"color.parse('red').lighten('x', 'bright')",
       "error: bad argument `self` to `ColorWrap.lighten`: userdata is not expected type"},
      {"color.parse('red'):lighten('bright')",
       "error: bad argument #2 to `ColorWrap.lighten`: error converting Lua string to f64 "
       "(expected number or string coercible to number)"},
      {"color.parse('red'):darken()",
       "error: bad argument #2 to `ColorWrap.darken`: error converting Lua nil to f64 "
       "(expected number or string coercible to number)"},
      {"color.parse('red'):contrast_ratio('white')",
       "error: bad argument #2 to `ColorWrap.contrast_ratio`: error converting Lua string to "
       "userdata (expected userdata of type color_funcs::ColorWrap)"},
      {"color.parse('red'):delta_e(io.stdout)",
       "error: bad argument #2 to `ColorWrap.delta_e`: userdata is not expected type"},
      {"color.parse('red') == io.stdout",
       "error: bad argument #2 to `ColorWrap.__eq`: userdata is not expected type"},
  };
  for (const auto& [expression, expected] : cases) EXPECT_EQ(eval(expression), expected) << expression;
}

}  // namespace
}  // namespace lua_api::color_funcs
