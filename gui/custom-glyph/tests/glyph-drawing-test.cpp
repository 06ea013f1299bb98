// Drawing of built-in glyphs into bitmaps: where lines and rectangles land,
// at which opacity, and what anti-aliasing does. Expected pixels are worked
// out by hand from the cell size and the line thickness.

#include <gtest/gtest.h>

#include <set>

#include "gui/custom-glyph/block-drawing.h"
#include "gui/custom-glyph/glyph-drawing.h"
#include "gui/custom-glyph/tests/bitmap-probe.h"
#include "gui/custom-glyph/ui-polys.h"
#include "test-support/capture-logger.h"

namespace gui::custom_glyph {
namespace {

using test::alpha;
using test::row_alphas;
using window::bitmaps::Image;

// Draws one character at a given cell size and underline thickness. The lookup is not checked, so
// c must have a built-in drawing.
Image draw(char32_t c, std::int64_t w, std::int64_t h, std::int64_t underline = 1,
           bool anti_alias = true) {
  return draw_block(*BlockKey::from_char(c), {w, h, underline}, anti_alias);
}

TEST(CoordResolutionTest, WholeNumbersMoveHalfAPixelBack) {
  const float w = 10, h = 20, u = 2;
  struct Case {
    CellCoord coord;
    float expected;
  };
  // One and zero are exact edges and are never shifted, which is why 10/10 and One differ. An
  // offset is added before the test for a whole number: 5 - 2 = 3 becomes 2.5 and 5 + 2 / 2 = 6
  // becomes 5.5, but 5 + 2 / 4 = 5.5 is not whole and stays.
  const Case cases[] = {
      {CellCoord::zero(), 0},
      {CellCoord::one(), 10},
      {CellCoord::frac(1, 2), 4.5f},    // 5 is whole
      {CellCoord::frac(1, 4), 2.5f},    // not whole, kept
      {CellCoord::frac(10, 10), 9.5f},  // unlike One
      {CellCoord::frac(-1, 4), -2.5f},
      {CellCoord::frac_offset(1, 2, {WidthAdjust::Kind::Mul, -1}), 2.5f},
      {CellCoord::frac_offset(1, 2, {WidthAdjust::Kind::Div, 2}), 5.5f},
      {CellCoord::frac_offset(1, 2, {WidthAdjust::Kind::Div, 4}), 5.5f},
      {CellCoord::square_zero(), 0},
      {CellCoord::square_one(), 10},
      {CellCoord::square_frac(1, 2), 4.5f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(resolve_coord(c.coord, w, h, u), c.expected)
        << static_cast<int>(c.coord.kind) << " " << int{c.coord.num} << "/" << int{c.coord.den};
  }
  // Along the longer axis the square is centred: a 10-pixel square in 20.
  EXPECT_FLOAT_EQ(resolve_coord(CellCoord::square_zero(), h, w, u), 5);
  EXPECT_FLOAT_EQ(resolve_coord(CellCoord::square_one(), h, w, u), 15);
  // The square starts at (20 - 10) / 2 = 5, and a quarter of its side adds 2.5.
  EXPECT_FLOAT_EQ(resolve_coord(CellCoord::square_frac(1, 4), h, w, u), 7.5f);
}

TEST(BlockDrawingTest, LightLineCoversOneRowWhereverTheMiddleFalls) {
  // 20 rows: the middle 10 is whole, so the line is centred on 9.5 (row 9);
  // 21 rows: the middle 10.5 covers row 10.
  for (const auto& [height, row] : {std::pair{20, 9}, std::pair{21, 10}}) {
    // A one-pixel line centred on 9.5 spans 9 to 10, exactly one row. Centred on 10 it would cover
    // two rows by half each.
    const Image image = draw(U'─', 10, height);
    for (std::size_t y = 0; y < image.height(); ++y) {
      const std::uint8_t want = y == static_cast<std::size_t>(row) ? 255 : 0;
      EXPECT_EQ(row_alphas(image, y), std::vector<std::uint8_t>(10, want))
          << "height " << height << " row " << y;
    }
  }
}

TEST(BlockDrawingTest, HeavyLineIsALittleOverThreeLinesThick) {
  // Width 6.02 around 9.5: 6.49 to 12.51; rows 7 to 11 full, 6 and 12 at 51%.
  const Image image = draw(U'━', 10, 20, 2);
  for (std::size_t y = 7; y <= 11; ++y) EXPECT_EQ(alpha(image, 3, y), 255) << y;
  // The line covers 6.49 to 7 of this row, 0.51 of a pixel, and 0.51 x 255 is 130.
  EXPECT_NEAR(alpha(image, 3, 6), 130, 3);
  EXPECT_NEAR(alpha(image, 3, 12), 130, 3);
  EXPECT_EQ(alpha(image, 3, 5), 0);
  EXPECT_EQ(alpha(image, 3, 13), 0);
}

TEST(BlockDrawingTest, ShadesFillTheCellAtTheirOpacity) {
  // The shades are three quarters, a half and a quarter of 255, give or take the rounding.
  for (const auto& [c, want] :
       {std::pair{U'█', 255}, std::pair{U'▓', 191}, std::pair{U'▒', 128}, std::pair{U'░', 64}}) {
    const Image image = draw(c, 9, 17);
    std::set<int> values;
    for (std::uint32_t pixel : image.pixels()) values.insert(static_cast<int>(pixel & 0xFF));
    // A single value in the set means that the whole cell has the same opacity, up to its edges.
    ASSERT_EQ(values.size(), 1u) << static_cast<unsigned>(c);
    EXPECT_NEAR(*values.begin(), want, 1) << static_cast<unsigned>(c);
    // White premultiplied: all four channels alike.
    const std::uint32_t p = image.pixels()[0];
    // Multiplying by 0x01010101 copies the low byte into all four channels: 0x80 becomes
    // 0x80808080.
    EXPECT_EQ(p, (p & 0xFF) * 0x01010101u);
  }
}

TEST(BlockDrawingTest, BrailleDotsAreSquaresAQuarterCellWide) {
  const Image image = draw(U'⣿', 8, 16);
  // Top-left pixels of the eight dots. Each dot is 2 x 2 pixels in the middle of its own 4 x 4
  // part of the cell.
  const std::set<std::pair<int, int>> corners = {{1, 1}, {5, 1}, {1, 5},  {5, 5},
                                                 {1, 9}, {5, 9}, {1, 13}, {5, 13}};
  for (std::size_t y = 0; y < 16; ++y) {
    for (std::size_t x = 0; x < 8; ++x) {
      const bool inside =
          corners.contains({static_cast<int>(x) / 4 * 4 + 1, static_cast<int>(y) / 4 * 4 + 1}) &&
          (x % 4 == 1 || x % 4 == 2) && (y % 4 == 1 || y % 4 == 2);
      EXPECT_EQ(alpha(image, x, y), inside ? 255 : 0) << x << "," << y;
    }
  }
}

TEST(BlockDrawingTest, MosaicsFillTheirShareOfTheCell) {
  // All six bits are set, so the six parts together must cover every pixel without a seam.
  const Image sextant = draw_block(BlockKey{BlockKey::Sextant{0x3F}}, {8, 16, 1}, true);
  for (std::uint32_t pixel : sextant.pixels()) ASSERT_EQ(pixel, 0xFFFFFFFFu);

  const Image octant = draw_block(BlockKey{BlockKey::Octant{0x01}}, {8, 16, 1}, true);
  for (std::size_t y = 0; y < 16; ++y) {
    for (std::size_t x = 0; x < 8; ++x) {
      // Bit 0 is the top-left octant, half the width and a quarter of the height: 4 x 4 pixels
      // here.
      EXPECT_EQ(alpha(octant, x, y), x < 4 && y < 4 ? 255 : 0) << x << "," << y;
    }
  }
  // Thirds of 16 rows fall between pixels; the three rows tile without gap
  // or overlap.
  for (const std::uint8_t bits : {0x03, 0x0C, 0x30}) {
    const Image row = draw_block(BlockKey{BlockKey::Sextant{bits}}, {8, 16, 1}, true);
    std::size_t covered = 0;
    for (std::size_t y = 0; y < 16; ++y) {
      const auto a = alpha(row, 0, y);
      // The edges are placed on whole pixels, so no row is partly covered although a third of 16
      // is 5.33.
      ASSERT_TRUE(a == 0 || a == 255);
      covered += a == 255;
    }
    // A third therefore comes out as five or six rows.
    EXPECT_GE(covered, 5u);
    EXPECT_LE(covered, 6u);
  }
  // Counts for each pixel row how many of the three mosaic rows light it. A 0 would be a gap and a
  // 2 an overlap.
  std::vector<int> owner(16, 0);
  for (int r = 0; r < 3; ++r) {
    // Bits 0, 2 and 4 are the left parts of the three rows, so column 0 is enough to look at.
    const Image row = draw_block(
        BlockKey{BlockKey::Sextant{static_cast<std::uint8_t>(1 << (2 * r))}}, {8, 16, 1}, true);
    for (std::size_t y = 0; y < 16; ++y) owner[y] += alpha(row, 0, y) == 255;
  }
  EXPECT_EQ(owner, std::vector<int>(16, 1));
}

TEST(BlockDrawingTest, SpinnerFramesBeyondTheLastDrawNothing) {
  // Valid frames are 0 to 5, but the key holds any byte, so larger ones must be harmless.
  for (std::uint8_t frame : {6, 7, 255}) {
    const Image image = draw_block(BlockKey{BlockKey::Spinner{frame}}, {10, 20, 1}, true);
    for (std::uint32_t pixel : image.pixels()) ASSERT_EQ(pixel, 0u);
  }
  const Image first = draw(0xEE06, 10, 20);
  std::size_t lit = 0;
  for (std::uint32_t pixel : first.pixels()) lit += pixel != 0;
  // Only a rough bound: it shows that frame 0 draws something, not what it looks like.
  EXPECT_GT(lit, 10u);
}

TEST(BlockDrawingTest, AntiAliasingFollowsTheFlagExceptForBraille) {
  // Collects the different opacities. The low byte will do, because all channels of a white
  // premultiplied pixel are equal.
  const auto shades = [](const Image& image) {
    std::set<std::uint8_t> values;
    for (std::uint32_t pixel : image.pixels()) values.insert(pixel & 0xFF);
    return values;
  };
  // A diagonal crosses pixels at many angles of coverage, so without anti-aliasing only 0 and 255
  // remain, and with it there are values in between.
  EXPECT_EQ(shades(draw(U'╱', 10, 20, 1, false)), (std::set<std::uint8_t>{0, 255}));
  EXPECT_GT(shades(draw(U'╱', 10, 20, 1, true)).size(), 2u);
  // Dots of 2.5 pixels on a 10-pixel cell straddle pixel edges either way.
  EXPECT_GT(shades(draw(U'⣿', 10, 20, 1, false)).size(), 2u);
}

TEST(BlockDrawingTest, CustomMetricsDrawAtTheirOwnSize) {
  const auto polys = std::get<BlockKey::Poly>(BlockKey::from_char(U'─')->value).polys;
  // The numbers are the underline height, the width and the height, in this order.
  const BlockKey key{BlockKey::PolyWithCustomMetrics{polys, 1, 6, 4}};
  render::RenderMetrics metrics;
  metrics.cell_size = {10, 20};
  metrics.underline_height = 3;
  // The key's own numbers replace all three metrics, while the plain key on the next line takes
  // them from the metrics.
  EXPECT_EQ(drawing_size(key, metrics), (DrawingSize{6, 4, 1}));
  EXPECT_EQ(drawing_size(*BlockKey::from_char(U'─'), metrics), (DrawingSize{10, 20, 3}));
  const Image image = draw_block(key, drawing_size(key, metrics), true);
  EXPECT_EQ(image.width(), 6u);
  EXPECT_EQ(image.height(), 4u);
  // The middle of 4 rows is 2, a whole number, so the line is centred on 1.5 and fills row 1.
  EXPECT_EQ(row_alphas(image, 1), std::vector<std::uint8_t>(6, 255));
}

TEST(BlockDrawingTest, AnEmptySizeGivesOneTransparentPixel) {
  for (const DrawingSize size :
       {DrawingSize{0, 0, 1}, DrawingSize{0, 16, 1}, DrawingSize{8, -1, 1}}) {
    const Image image = draw_block(*BlockKey::from_char(U'┼'), size, true);
    EXPECT_EQ(image.width(), 1u);
    EXPECT_EQ(image.height(), 1u);
    EXPECT_EQ(image.pixels()[0], 0u);
  }
}

// A side beyond what Cairo takes, or a cell of an absurd font size whose
// sprite alone would be 100 MB (up to 4 GiB at 32767x32767).
TEST(BlockDrawingTest, ACellTooLargeToDrawIsLoggedAndLeftTransparent) {
  // The first size breaks the limit on a side; the other two break the limit on the area. The last
  // is just one column wider than 4096 x 4096, which is still drawn, so it marks the limit
  // exactly.
  const struct {
    DrawingSize size;
    const char* message;
  } cases[] = {
      {{8, 40000, 1}, "Blocks(1 shapes) is too large to draw at 8x40000"},
      {{5000, 5000, 1}, "Blocks(1 shapes) is too large to draw at 5000x5000"},
      {{4097, 4096, 1}, "Blocks(1 shapes) is too large to draw at 4097x4096"},
  };
  for (const auto& c : cases) {
    auto& logger = test_support::CaptureLogger::instance();
    // The logger is shared by all tests and loop rounds, so older records must go before the count
    // below means anything.
    logger.clear();
    const Image image = draw_block(*BlockKey::from_char(U'█'), c.size, true);
    EXPECT_EQ(image.width(), 1u) << c.message;
    EXPECT_EQ(image.height(), 1u) << c.message;
    EXPECT_EQ(image.pixels()[0], 0u);
    const auto records = logger.records_for("tondrel_tty_gui::customglyph");
    // One record for each attempt, not one for each shape or row.
    ASSERT_EQ(records.size(), 1u) << c.message;
    EXPECT_EQ(records[0].message, c.message);
  }
}

TEST(BlockDrawingTest, ACellOfFourThousandPixelsASideIsStillDrawn) {
  // The largest area still accepted: 4096 x 4096 x 4 bytes are 64 MiB.
  const Image image = draw_block(*BlockKey::from_char(U'█'), {4096, 4096, 1}, false);
  ASSERT_EQ(image.width(), 4096u);
  // The last pixel shows that the fill reaches the far corner of so large a bitmap.
  EXPECT_EQ(alpha(image, 4095, 4095), 255);
}

TEST(BlockDrawingTest, RoundedCornersAreQuarterEllipsesInsideTheSquare) {
  // The top-left corner: an ellipse centred on the bottom-right corner.
  Image image(8, 8);
  // Without anti-aliasing each pixel is on or off according to its centre. With a radius of 8
  // around 8,8, the centre of pixel 4,4 is 4.95 away and inside, that of 1,1 is 9.19 away and
  // outside, and that of 0,7 is 7.52 away and just inside.
  draw_custom_glyph(1, ui_polys(UiShape::TopLeftCorner), image, false, BlendMode::SourceOver);
  EXPECT_EQ(alpha(image, 7, 7), 255);
  EXPECT_EQ(alpha(image, 4, 4), 255);
  EXPECT_EQ(alpha(image, 0, 0), 0);
  EXPECT_EQ(alpha(image, 1, 1), 0);
  EXPECT_EQ(alpha(image, 0, 7), 255);
  EXPECT_EQ(alpha(image, 7, 0), 255);
}

TEST(BlockDrawingTest, AnOvalWithoutAreaIsSkippedAndLogged) {
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  // The second point of the oval gives it a width but no height, so it has no area. The line after
  // it begins with its own move and does not depend on the oval.
  const PathCommand commands[] = {
      PathCommand::oval(CellCoord::one(), CellCoord::one(), CellCoord::zero(), CellCoord::one()),
      PathCommand::move_to(CellCoord::zero(), CellCoord::frac(1, 2)),
      PathCommand::line_to(CellCoord::one(), CellCoord::frac(1, 2))};
  // The poly only refers to the commands, so the array must stay alive until the drawing is done.
  const Poly poly{.path = commands, .intensity = ShadeLevel::Full, .style = PaintStyle::Outline};
  Image image(8, 8);
  draw_custom_glyph(1, std::span(&poly, 1), image, true, BlendMode::SourceOver);
  // The rest of the path is still drawn.
  EXPECT_EQ(row_alphas(image, 3), std::vector<std::uint8_t>(8, 255));
  // The middle of 8 rows is moved back to 3.5, hence row 3 above. Skipping the oval leaves exactly
  // one error record.
  const auto records = logger.records_for("tondrel_tty_gui::customglyph");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, logging::Level::Error);
  // Only the start of the message is compared, because the values that follow depend on how the
  // numbers are printed.
  EXPECT_TRUE(records[0].message.starts_with("Can't push oval, values: ")) << records[0].message;
}

}  // namespace
}  // namespace gui::custom_glyph
