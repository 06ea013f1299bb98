/*
 * Checks the escape sequences that the minimal renderer writes for single changes, and how it
 * stops at a change it cannot express. The first test runs a table of changes, each through a new
 * renderer, and compares the output byte for byte. The second uses one renderer for two failing
 * lists and looks at the error and at the output left behind.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vantile/change_renderer.h"

namespace vantile {
namespace {

using surface::AxisPosition;
using surface::Change;

// A new renderer for each call means that no attribute or cursor state passes from one case to the
// next. The check is an EXPECT because the ASSERT macros cannot be used in a function that returns
// a value.
std::string render(std::vector<Change> changes) {
  MinimalChangeRenderer renderer;
  std::string out;
  auto r = renderer.render_to(changes, out);
  EXPECT_TRUE(r.has_value()) << r.error().display();
  return out;
}

TEST(MinimalChangeRendererTest, WritesTheCommonSequences) {
  cell::CellAttributes bold_red;
  bold_red.set_intensity(cell::Intensity::Bold).set_foreground(cell::ColorAttribute::palette(1));
  cell::CellAttributes styled;
  // Italic is set before underline, yet the expected output has underline (4) before italic (3):
  // the order of the codes is fixed by the renderer, not by the calls here.
  styled.set_italic(true)
      .set_underline(cell::Underline::Single)
      .set_background(cell::ColorAttribute::palette(200));
  cell::CellAttributes true_color;
  // The green part 0.5 scales to 127.5 and is expected as 127, so the fraction is cut off and not
  // rounded up.
  true_color.set_foreground(
      cell::ColorAttribute::true_color_with_default_fallback({1.0f, 0.5f, 0.0f, 1.0f}));
  struct Case {
    const char* name;
    Change change;
    std::string expected;
  };
  // Positions count from 0 but the sequences count from 1, so column 4 of row 2 becomes "3;5", row
  // first. Relative moves write the vertical step before the horizontal one, and a move of zero
  // writes nothing. Bright palette colour 9 becomes 91, which is 90 plus 9 minus 8. A title loses
  // its ESC and BEL bytes, which could otherwise end the sequence early.
  const Case cases[] = {
      {"text as it is", Change::text("a\r\nb"), "a\r\nb"},
      {"default attributes", Change::AllAttributes{cell::CellAttributes()}, "\x1b[0m"},
      {"bold red", Change::AllAttributes{bold_red}, "\x1b[0m\x1b[1m\x1b[31m"},
      {"italic underline 256-colour background", Change::AllAttributes{styled},
       "\x1b[0m\x1b[4m\x1b[3m\x1b[48;5;200m"},
      {"true colour", Change::AllAttributes{true_color}, "\x1b[0m\x1b[38;2;255;127;0m"},
      {"bright foreground",
       Change::Attribute{cell::AttributeChange::of_foreground(cell::ColorAttribute::palette(9))},
       "\x1b[91m"},
      {"reverse off",
       Change::Attribute{
           cell::AttributeChange::of_flag(cell::AttributeChange::Kind::Reverse, false)},
       "\x1b[27m"},
      {"clear to end of screen", Change::ClearToEndOfScreen{cell::ColorAttribute::default_color()},
       "\x1b[0m\x1b[J"},
      {"clear screen in blue", Change::ClearScreen{cell::ColorAttribute::palette(4)},
       "\x1b[0m\x1b[44m\x1b[H\x1b[2J"},
      {"clear line", Change::ClearLine{cell::ColorAttribute::default_color()}, "\x1b[0m\x1b[2K"},
      {"relative move",
       Change::CursorPosition{AxisPosition::relative(-3), AxisPosition::relative(2)},
       "\x1b[2B\x1b[3D"},
      {"no move", Change::CursorPosition{AxisPosition::relative(0), AxisPosition::relative(0)}, ""},
      {"column 0 of a row above",
       Change::CursorPosition{AxisPosition::absolute(0), AxisPosition::relative(-1)}, "\x1b[1A\r"},
      {"column 4 of this row",
       Change::CursorPosition{AxisPosition::absolute(4), AxisPosition::relative(0)}, "\r\x1b[4C"},
      {"absolute position",
       Change::CursorPosition{AxisPosition::absolute(4), AxisPosition::absolute(2)}, "\x1b[3;5H"},
      {"absolute row", Change::CursorPosition{AxisPosition::relative(1), AxisPosition::absolute(0)},
       "\x1b[1d\x1b[1C"},
      {"hide cursor", Change::CursorVisibility{surface::CursorVisibility::Hidden}, "\x1b[?25l"},
      {"bar cursor", Change::CursorShape{surface::CursorShape::SteadyBar}, "\x1b[6 q"},
      {"title without controls", Change::Title{"a\x1b]b\x07"}, "\x1b]2;a]b\x1b\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(render({c.change}), c.expected) << c.name;
}

TEST(MinimalChangeRendererTest, FailsForWhatItCannotExpress) {
  MinimalChangeRenderer renderer;
  std::string out;
  // The change that fails stands between two that work, to show that earlier output stays in `out`
  // and that nothing after the failure is written.
  const std::vector<Change> changes = {Change::text("kept"), Change::ScrollRegionUp{0, 10, 1},
                                       Change::text("not")};
  auto r = renderer.render_to(changes, out);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().display(), "scroll region changes are not implemented");
  EXPECT_EQ(out, "kept");
  // A column counted from the right edge is refused as well, even though the row part asks for no
  // move.
  const std::vector<Change> end_relative = {
      Change::CursorPosition{AxisPosition::end_relative(1), AxisPosition::relative(0)}};
  EXPECT_FALSE(renderer.render_to(end_relative, out).has_value());
}

}  // namespace
}  // namespace vantile
