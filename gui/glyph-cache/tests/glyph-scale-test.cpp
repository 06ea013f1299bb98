#include "gui/glyph-cache/glyph-scale.h"

#include <gtest/gtest.h>

namespace gui::glyph_cache {
namespace {

using config::AllowSquareGlyphOverflow;

// Base cells of 10 x 20 pixels.
GlyphScaleInputs primary(double glyph_width, std::uint8_t cells) {
  return {.font_idx = 0,
          .base_cell_width = 10,
          .base_cell_height = 20,
          .idx_cell_width = 10,
          .idx_cell_height = 20,
          .glyph_width = glyph_width,
          .num_cells = cells};
}

// A fallback font with 20 x 25 cells (square enough to overflow when allowed).
GlyphScaleInputs fallback(double glyph_width, std::uint8_t cells, bool prescaled = false,
                          AllowSquareGlyphOverflow overflow = AllowSquareGlyphOverflow::Never,
                          bool followed_by_space = false) {
  return {.font_idx = 1,
          .base_cell_width = 10,
          .base_cell_height = 20,
          .idx_cell_width = 20,
          .idx_cell_height = 25,
          .idx_is_scaled = false,
          .idx_force_y_adjust = -1.5,
          .glyph_width = glyph_width,
          .prescaled = prescaled,
          .num_cells = cells,
          .followed_by_space = followed_by_space,
          .overflow = overflow};
}

TEST(GlyphScale, FitsGlyphsToTheirCells) {
  const struct {
    const char* what;
    GlyphScaleInputs in;
    GlyphScale want;
  } cases[] = {
      // 1.5 cells wide in one cell: 15 > 12.5, but one over one cell keeps it.
      {"primary 1.5 cells in 1", primary(15, 1), {1.0, 1.0, 0.0}},
      // In two cells: 23 > 22.5 is halved; 22 is kept.
      {"primary 2.3 cells in 2", primary(23, 2), {0.5, 1.0, 0.0}},
      {"primary 2.2 cells in 2", primary(22, 2), {1.0, 1.0, 0.0}},
      {"primary in 0 cells counts as 1", primary(15, 0), {1.0, 1.0, 0.0}},
      // Taller fallback cells: 20 / 25 = 0.8; 0.8 x 15 = 12 fits 12.5.
      {"fallback by the cell heights", fallback(15, 1), {0.8, 1.0, -1.5}},
      // 0.8 x 20 = 16 is too wide: limited to 12.5 / 20.
      {"fallback limited to its cells", fallback(20, 1), {12.5 / 20, 1.0, -1.5}},
      // Square cells followed by a space may overflow: the height ratio alone.
      {"fallback overflowing before a space",
       fallback(20, 1, false, AllowSquareGlyphOverflow::WhenFollowedBySpace, true),
       {0.8, 1.0, -1.5}},
      {"fallback before a letter",
       fallback(20, 1, false, AllowSquareGlyphOverflow::WhenFollowedBySpace, false),
       {12.5 / 20, 1.0, -1.5}},
      {"fallback always overflowing", fallback(40, 1, false, AllowSquareGlyphOverflow::Always), {0.8, 1.0, -1.5}},
      // Prescaled bitmaps keep their size while they fit; metrics follow the heights.
      {"prescaled fitting", fallback(12, 1, true), {1.0, 0.8, -1.5}},
      {"prescaled too wide", fallback(25, 1, true), {12.5 / 25, 0.8, -1.5}},
  };
  for (const auto& c : cases) {
    const GlyphScale got = choose_glyph_scale(c.in);
    EXPECT_DOUBLE_EQ(got.bitmap, c.want.bitmap) << c.what;
    EXPECT_DOUBLE_EQ(got.metrics, c.want.metrics) << c.what;
    EXPECT_DOUBLE_EQ(got.y_adjust, c.want.y_adjust) << c.what;
  }
}

TEST(GlyphScale, NarrowFallbackCellsNeverOverflow) {
  GlyphScaleInputs narrow = fallback(20, 1, false, AllowSquareGlyphOverflow::Always);
  narrow.idx_cell_width = 12;  // 12 / 25 < 0.7
  EXPECT_DOUBLE_EQ(choose_glyph_scale(narrow).bitmap, 12.5 / 20);
}

}  // namespace
}  // namespace gui::glyph_cache
