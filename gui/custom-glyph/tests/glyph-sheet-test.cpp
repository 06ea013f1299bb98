// Every built-in glyph at two cell sizes against golden images, and box
// drawing that joins across cells.

#include <gtest/gtest.h>

#include "gui/custom-glyph/block-drawing.h"
#include "gui/custom-glyph/tests/bitmap-probe.h"
#include "gui/custom-glyph/tests/golden-image.h"
#include "gui/custom-glyph/ui-polys.h"

namespace gui::custom_glyph {
namespace {

using window::bitmaps::Image;

struct CellSize {
  std::int64_t width, height, underline;
  std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

const CellSize kSizes[] = {{8, 16, 1}, {11, 23, 2}};

std::vector<char32_t> all_builtin_code_points() {
  std::vector<char32_t> out;
  for (char32_t c = 0; c <= 0x1FBFF; ++c) {
    if (BlockKey::from_char(c)) out.push_back(c);
  }
  return out;
}

class GlyphSheetTest : public ::testing::TestWithParam<CellSize> {};

// 32 a row in code point order: box drawing, blocks, braille, separators,
// progress and spinners, branches, octants, sextants, wedges and the other
// legacy symbols; then a row of the chrome polygons.
TEST_P(GlyphSheetTest, EveryGlyphMatchesItsGolden) {
  const CellSize size = GetParam();
  const DrawingSize drawing{size.width, size.height, size.underline};
  std::vector<Image> cells;
  for (char32_t c : all_builtin_code_points()) {
    cells.push_back(draw_block(*BlockKey::from_char(c), drawing, true));
  }
  ASSERT_EQ(cells.size(), 918u);
  while (cells.size() % 32 != 0) cells.emplace_back(1, 1);
  for (int shape = 0; shape <= static_cast<int>(UiShape::GnomeRestore); ++shape) {
    const BlockKey key{BlockKey::PolyWithCustomMetrics{ui_polys(static_cast<UiShape>(shape)),
                                                       size.underline, size.width, size.width}};
    cells.push_back(draw_block(key, drawing_size(key, {}), true));
  }
  const Image sheet = test::compose_sheet(cells, 32, 1);
  EXPECT_EQ(test::check_golden(sheet, "glyph-sheet-" + size.name()), "");
}

// Straight lines without anti-aliasing have hard edges at either size.
TEST_P(GlyphSheetTest, LinesWithoutAntiAliasingMatchTheirGolden) {
  const CellSize size = GetParam();
  std::vector<Image> cells;
  for (char32_t c :
       {U'─',      U'━',          U'│',          U'┃',          U'┼',      U'╋',      U'╬',
        U'╭',      U'╱',          U'╳',          U'┄',          U'┅',      U'\uE0B0', U'\uE0B1',
        U'\uE0B4', U'\U0001FB3C', U'\U0001FB6C', U'\U0001FBA8', U'\u2847', U'\uF5EF'}) {
    cells.push_back(
        draw_block(*BlockKey::from_char(c), {size.width, size.height, size.underline}, false));
  }
  const Image sheet = test::compose_sheet(cells, 10, 1);
  EXPECT_EQ(test::check_golden(sheet, "glyph-sheet-no-aa-" + size.name()), "");
}

// Neighbouring cells of one glyph, or of the pieces of a frame, show the
// same line pixels on both sides of every border: no gap, no doubling. Curved
// and diagonal outlines are sampled on a grid of fifteen rows a pixel, so a
// half-covered pixel there reads 7/15 or 8/15 where a straight line gives
// exactly half; a gap or a doubled line differs by half a pixel or more.
bool same_profile(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::abs(int{a[i]} - int{b[i]}) > 12) return false;
  }
  return true;
}

TEST_P(GlyphSheetTest, BoxDrawingJoinsAcrossCellBorders) {
  const CellSize size = GetParam();
  struct Grid {
    const char* name;
    std::u32string cells;  // 3 x 3, row by row
    bool lines_run_through;
  };
  const Grid grids[] = {
      {"light cross", U"┼┼┼┼┼┼┼┼┼", true},    {"heavy cross", U"╋╋╋╋╋╋╋╋╋", true},
      {"double cross", U"╬╬╬╬╬╬╬╬╬", false},  {"light frame", U"┌─┐│ │└─┘", false},
      {"heavy frame", U"┏━┓┃ ┃┗━┛", false},   {"double frame", U"╔═╗║ ║╚═╝", false},
      {"rounded frame", U"╭─╮│ │╰─╯", false}, {"mixed weights", U"┍┯┑┝┿┥┕┷┙", false},
  };
  const auto w = static_cast<std::size_t>(size.width), h = static_cast<std::size_t>(size.height);
  for (const Grid& grid : grids) {
    SCOPED_TRACE(std::string(grid.name) + " at " + size.name());
    std::vector<Image> cells;
    for (char32_t c : grid.cells) {
      const auto key = BlockKey::from_char(c);
      cells.push_back(key ? draw_block(*key, {size.width, size.height, size.underline}, true)
                          : Image(w, h));
    }
    const Image image = test::tile(cells, 3);
    for (std::size_t border : {w, 2 * w}) {
      EXPECT_PRED2(same_profile, test::column_alphas(image, border - 1),
                   test::column_alphas(image, border))
          << "vertical border at x " << border;
    }
    for (std::size_t border : {h, 2 * h}) {
      EXPECT_PRED2(same_profile, test::row_alphas(image, border - 1),
                   test::row_alphas(image, border))
          << "horizontal border at y " << border;
    }
    if (!grid.lines_run_through) continue;
    // The rows of the horizontal lines as the left edge shows them hold at
    // least that coverage all the way across; likewise the columns.
    const auto left = test::column_alphas(image, 0);
    for (std::size_t y = 0; y < image.height(); ++y) {
      if (left[y] == 0) continue;
      for (std::size_t x = 0; x < image.width(); ++x) {
        ASSERT_GE(test::alpha(image, x, y), left[y]) << "gap at " << x << "," << y;
      }
    }
    const auto top = test::row_alphas(image, 0);
    for (std::size_t x = 0; x < image.width(); ++x) {
      if (top[x] == 0) continue;
      for (std::size_t y = 0; y < image.height(); ++y) {
        ASSERT_GE(test::alpha(image, x, y), top[x]) << "gap at " << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CellSizes, GlyphSheetTest, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return info.param.name(); });

}  // namespace
}  // namespace gui::custom_glyph
