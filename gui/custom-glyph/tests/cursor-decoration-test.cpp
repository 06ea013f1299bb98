// Cursor and decoration bitmaps: hand-worked pixels for the rules, and
// golden sheets of every shape and line at one and two pixels thick.

#include <gtest/gtest.h>

#include <cmath>

#include "gui/custom-glyph/cursor-drawing.h"
#include "gui/custom-glyph/decoration-drawing.h"
#include "gui/custom-glyph/tests/bitmap-probe.h"
#include "gui/custom-glyph/tests/golden-image.h"

namespace gui::custom_glyph {
namespace {

using cell::Underline;
using surface::CursorShape;
using test::alpha;
using test::column_alphas;
using test::row_alphas;
using window::bitmaps::Image;

// An 11 x 23 cell whose lines are `thickness` pixels: underline at row 19,
// the second line of a double one at 21, strike-through at 11.
render::RenderMetrics metrics_11x23(std::int64_t thickness) {
  render::RenderMetrics m;
  m.cell_size = {11, 23};
  m.underline_height = thickness;
  m.descender_row = 19;
  // The second line is held back so that its full thickness fits in the cell. Thickness 1 gives
  // min(21, 22) = 21 and thickness 2 gives min(23, 21) = 21.
  m.descender_plus_two = std::min<std::int64_t>(19 + 2 * thickness, 23 - thickness);
  m.strike_row = 11;
  return m;
}

// A small cell whose pixels are easy to work out by hand: lines are one pixel thick, and the width
// of 8 puts the turning points of the curly line on whole columns.
render::RenderMetrics metrics_8x16() {
  render::RenderMetrics m;
  m.cell_size = {8, 16};
  m.underline_height = 1;
  m.descender_row = 13;
  m.descender_plus_two = 15;
  m.strike_row = 8;
  return m;
}

TEST(CursorLineWidthTest, ConfiguredThicknessInPixelsRoundedDown) {
  render::RenderMetrics m = metrics_11x23(3);
  // At this height a tenth of a cell is exactly two pixels.
  m.cell_size.height = 20;
  struct Case {
    std::optional<config::Dimension> thickness;
    double dpi;
    std::int64_t expected;
  };
  // Without a setting the underline's thickness of 3 is used, and a value that is not a number
  // falls back to it too. Fractions are cut off, not rounded to nearest, so 2.9 gives 2, and a
  // negative thickness becomes 0.
  const Case cases[] = {
      {std::nullopt, 96, 3},  // the underline's
      {config::Dimension::pixels(2), 96, 2},
      {config::Dimension::pixels(2.9f), 96, 2},
      {config::Dimension::points(1), 144, 2},            // 1 x 144 / 72
      {config::Dimension::points(1), 96, 1},             // 1.33
      {config::Dimension::percent(2.0f / 3.0f), 96, 2},  // of the underline
      {config::Dimension::cells(0.1f), 96, 2},           // of the cell height
      {config::Dimension::pixels(-4), 96, 0},
      {config::Dimension::pixels(std::nanf("")), 96, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cursor_line_width(c.thickness, c.dpi, m), c.expected)
        << (c.thickness ? c.thickness->to_text() : "none") << " at " << c.dpi;
  }
}

TEST(CursorDrawingTest, DefaultCursorIsASolidBlockAsWideAsItsCells) {
  // Two cells of 8 pixels make one bitmap 16 wide. The default shape is filled, so the line width
  // of 1 leaves no mark on it.
  const Image image = draw_cursor(CursorShape::Default, metrics_8x16(), 2, 1);
  EXPECT_EQ(image.width(), 16u);
  EXPECT_EQ(image.height(), 16u);
  for (std::uint32_t pixel : image.pixels()) ASSERT_EQ(pixel, 0xFFFFFFFFu);
}

// The outline is stroked 3.01 line widths wide on the cell's edge: about
// half of it, 1.505 line widths, falls inside.
TEST(CursorDrawingTest, BarIsAVerticalLineAtTheLeftEdge) {
  // Pairs a line width with the number of columns it covers completely. Width 1 reaches 1.505
  // pixels into the cell, so one column is full; width 2 reaches 3.01, so three are.
  for (const auto& [width, full_columns] : {std::pair{1, 1}, std::pair{2, 3}}) {
    const Image image = draw_cursor(CursorShape::SteadyBar, metrics_8x16(), 1, width);
    SCOPED_TRACE(width);
    for (std::size_t x = 0; x < 8; ++x) {
      const auto column = column_alphas(image, x);
      // The column at full_columns matches neither branch. It is only partly covered and is
      // checked with a tolerance after the loop.
      if (x < static_cast<std::size_t>(full_columns)) {
        EXPECT_EQ(column, std::vector<std::uint8_t>(16, 255)) << x;
      } else if (x > static_cast<std::size_t>(full_columns)) {
        EXPECT_EQ(column, std::vector<std::uint8_t>(16, 0)) << x;
      }
    }
    // The partly covered column: 0.505 of a pixel at width 1, 0.01 at 2.
    EXPECT_NEAR(alpha(image, static_cast<std::size_t>(full_columns), 8), width == 1 ? 129 : 3, 3);
  }
}

TEST(CursorDrawingTest, UnderlineAndBlockOutlinesLieOnTheCellsEdges) {
  const Image underline = draw_cursor(CursorShape::BlinkingUnderline, metrics_8x16(), 1, 1);
  // The line reaches 1.505 pixels up from the bottom edge: row 15 is full, row 14 about half
  // covered and therefore not checked, and row 13 untouched.
  EXPECT_EQ(row_alphas(underline, 15), std::vector<std::uint8_t>(8, 255));
  EXPECT_EQ(row_alphas(underline, 13), std::vector<std::uint8_t>(8, 0));
  const Image block = draw_cursor(CursorShape::SteadyBlock, metrics_8x16(), 1, 1);
  EXPECT_EQ(row_alphas(block, 0), std::vector<std::uint8_t>(8, 255));
  EXPECT_EQ(row_alphas(block, 15), std::vector<std::uint8_t>(8, 255));
  EXPECT_EQ(column_alphas(block, 0), std::vector<std::uint8_t>(16, 255));
  EXPECT_EQ(column_alphas(block, 7), std::vector<std::uint8_t>(16, 255));
  // The block shapes are hollow frames, unlike the default cursor, so the middle of the cell stays
  // transparent.
  EXPECT_EQ(alpha(block, 4, 8), 0);
}

TEST(DecorationTest, HoveredLinksStandOut) {
  // A link without an underline gains one and a single underline becomes double. The other styles
  // turn into a single line, so hovering changes the look in every case.
  const std::pair<Underline, Underline> cases[] = {
      {Underline::None, Underline::Single},   {Underline::Single, Underline::Double},
      {Underline::Double, Underline::Single}, {Underline::Curly, Underline::Single},
      {Underline::Dotted, Underline::Single}, {Underline::Dashed, Underline::Single},
  };
  for (const auto& [underline, hovered] : cases) {
    EXPECT_EQ(effective_underline(true, underline), hovered) << static_cast<int>(underline);
    // Without hovering, the style passes through unchanged.
    EXPECT_EQ(effective_underline(false, underline), underline) << static_cast<int>(underline);
  }
}

TEST(DecorationTest, LinesLieOnTheirRows) {
  const render::RenderMetrics m = metrics_11x23(2);
  // Lists the rows, top to bottom, in which every pixel is fully opaque. A row that is only partly
  // covered or partly lit is not listed.
  const auto lit_rows = [](const Image& image) {
    std::vector<std::size_t> rows;
    for (std::size_t y = 0; y < image.height(); ++y) {
      if (row_alphas(image, y) == std::vector<std::uint8_t>(image.width(), 255)) rows.push_back(y);
    }
    return rows;
  };
  using Rows = std::vector<std::size_t>;
  // The line starts at descender_row and runs downwards: 19 and, being two pixels thick, 20.
  EXPECT_EQ(lit_rows(draw_decoration(m, Underline::Single, false, false)), (Rows{19, 20}));
  // p = min(19 + 4, 21) = 21, q = min(19, 21 - 4) = 17.
  EXPECT_EQ(lit_rows(draw_decoration(m, Underline::Double, false, false)), (Rows{17, 18, 21, 22}));
  EXPECT_EQ(lit_rows(draw_decoration(m, Underline::None, true, false)), (Rows{11, 12}));
  EXPECT_EQ(lit_rows(draw_decoration(m, Underline::None, false, true)), (Rows{0, 1}));
  // All three lines share one bitmap without disturbing each other.
  EXPECT_EQ(lit_rows(draw_decoration(m, Underline::Single, true, true)),
            (Rows{0, 1, 11, 12, 19, 20}));
  // Even with nothing to draw, the bitmap has the size of the cell and is wholly transparent.
  const Image none = draw_decoration(m, Underline::None, false, false);
  EXPECT_EQ(none.width(), 11u);
  EXPECT_EQ(none.height(), 23u);
  for (std::uint32_t pixel : none.pixels()) ASSERT_EQ(pixel, 0u);
  // A line below the cell is left out rather than written past it.
  render::RenderMetrics low = m;
  // The line would need rows 22 and 23, but a cell of 23 rows ends at row 22, so only its first
  // row is drawn.
  low.descender_row = 22;
  EXPECT_EQ(lit_rows(draw_decoration(low, Underline::Single, false, false)), (Rows{22}));
}

TEST(DecorationTest, DottedAndDashedRunsAlternate) {
  using Row = std::vector<std::uint8_t>;
  const Image dotted = draw_decoration(metrics_8x16(), Underline::Dotted, false, false);
  // Runs of two pixels, on and off, fit the cell exactly twice.
  EXPECT_EQ(row_alphas(dotted, 13), (Row{255, 255, 0, 0, 255, 255, 0, 0}));
  const Image dashed = draw_decoration(metrics_8x16(), Underline::Dashed, false, false);
  // Runs of three pixels do not fit 8 evenly, so the last lit run is cut to two at the cell's
  // edge.
  EXPECT_EQ(row_alphas(dashed, 13), (Row{255, 255, 255, 0, 0, 0, 255, 255}));
  // Too narrow for runs: every pixel on.
  render::RenderMetrics narrow = metrics_8x16();
  narrow.cell_size.width = 3;
  EXPECT_EQ(row_alphas(draw_decoration(narrow, Underline::Dotted, false, false), 13),
            (Row{255, 255, 255}));
}

TEST(DecorationTest, CurlyUnderlineIsOneSineWavePerCell) {
  // Amplitude max((16 - 13) / 4, 1) = 1, base row 12; v = 1 - sin(x pi / 4).
  const Image curly = draw_decoration(metrics_8x16(), Underline::Curly, false, false);
  // Takes the three rows that the wave can reach: v goes from 0 to 2 and is counted down from row
  // 12.
  const auto column = [&](std::size_t x) {
    return std::vector<int>{alpha(curly, x, 12), alpha(curly, x, 13), alpha(curly, x, 14)};
  };
  EXPECT_EQ(column(0), (std::vector<int>{0, 255, 0}));  // v = 1
  EXPECT_EQ(column(2), (std::vector<int>{255, 0, 0}));  // v = 0, the crest
  EXPECT_EQ(column(6), (std::vector<int>{0, 0, 255}));  // v = 2, the trough
  // v = 0.293: 74 of it on the lower row, the rest on the upper.
  EXPECT_EQ(column(1), (std::vector<int>{181, 74, 0}));
  // Rows above and below the wave must stay empty, including row 11, right next to the crest.
  for (std::size_t y : {0, 5, 11, 15})
    EXPECT_EQ(row_alphas(curly, y), std::vector<std::uint8_t>(8, 0));
}

TEST(DecorationTest, CellsTooLargeToDrawGiveOneTransparentPixel) {
  render::RenderMetrics huge = metrics_8x16();
  huge.cell_size = {8, 70000};
  // The first two are too high. The third has ordinary metrics but spans zero cells, so its width
  // is 0. All of them give a valid bitmap of one pixel, which a caller can handle like any other.
  for (const Image& image : {draw_decoration(huge, Underline::Single, true, true),
                             draw_cursor(CursorShape::SteadyBlock, huge, 1, 1),
                             draw_cursor(CursorShape::Default, metrics_8x16(), 0, 1)}) {
    EXPECT_EQ(image.width(), 1u);
    EXPECT_EQ(image.height(), 1u);
    EXPECT_EQ(image.pixels()[0], 0u);
  }
}

TEST(CursorDecorationGoldenTest, EveryShapeAndLineAtOneAndTwoPixels) {
  // The order of the shapes fixes their places on the sheet, and their number is the 7 passed to
  // compose_sheet. Adding or moving a shape therefore changes the golden images.
  const CursorShape shapes[] = {CursorShape::Default,         CursorShape::BlinkingBlock,
                                CursorShape::SteadyBlock,     CursorShape::BlinkingUnderline,
                                CursorShape::SteadyUnderline, CursorShape::BlinkingBar,
                                CursorShape::SteadyBar};
  for (std::int64_t thickness : {1, 2}) {
    SCOPED_TRACE(thickness);
    const render::RenderMetrics m = metrics_11x23(thickness);
    // One cell wide, then two cells wide.
    std::vector<Image> cursors;
    // Seven shapes at two widths give 14 images for each thickness.
    for (std::uint8_t cells : {1, 2}) {
      for (CursorShape shape : shapes) cursors.push_back(draw_cursor(shape, m, cells, thickness));
    }
    // check_golden returns an empty text when the sheet matches, so any other text shows up in the
    // failure message.
    EXPECT_EQ(test::check_golden(test::compose_sheet(cursors, 7, 2),
                                 "cursors-" + std::to_string(thickness) + "px"),
              "");

    // Each underline alone, then with strike-through, then with overline,
    // then with both; the last row as a hovered link shows them.
    std::vector<Image> decorations;
    // Five rows of six underline styles give 30 images for each thickness.
    for (int row = 0; row < 5; ++row) {
      for (Underline u : {Underline::None, Underline::Single, Underline::Double, Underline::Curly,
                          Underline::Dotted, Underline::Dashed}) {
        // Row 0 has neither line, row 1 strike-through, row 2 overline and row 3 both. Row 4 again
        // has neither, so that only the effect of hovering is seen.
        const bool strike = row == 1 || row == 3;
        const bool over = row == 2 || row == 3;
        // Only row 4 counts as hovered: there None appears as Single, Single as Double and the
        // others as Single.
        decorations.push_back(draw_decoration(m, effective_underline(row == 4, u), strike, over));
      }
    }
    EXPECT_EQ(test::check_golden(test::compose_sheet(decorations, 6, 2),
                                 "decorations-" + std::to_string(thickness) + "px"),
              "");
  }
}

}  // namespace
}  // namespace gui::custom_glyph
