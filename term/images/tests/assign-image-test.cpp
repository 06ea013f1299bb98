/*
 * Places solid images on small terminals through assign_image_to_cells and checks the reported
 * size, the tiles left on the cells and the final cursor position. A table of cases covers the
 * cursor rules of the three styles, and separate tests look at texture coordinates, padding,
 * stacking, scrolling, origin mode and refusals. Nearly all of them use cells of 20 x 40 pixels,
 * so expected values follow from dividing image pixels by those numbers. The cursor is state
 * shared between placements: it gives the starting cell and is moved afterwards, so a test that
 * places twice on one cell must put it back.
 */
#include <gtest/gtest.h>

#include <limits>

#include "term/images/image-attach.h"
#include "term/images/tests/image-test-support.h"

namespace term {
namespace {

using testing::make_pixel_terminal;
using testing::solid_image;
using testing::tile_box;
using testing::tiles_at;

// 40 x 24 cells of 20 x 40 pixels (800 x 960).
testing::TestTerminal cell_20x40_terminal() { return make_pixel_terminal(40, 24, 20, 40); }

// The pixel buffer has exactly the stated size. Fields not set here keep their defaults, so a test
// changes only what it is about.
ImageAttachParams params_for(std::uint32_t width, std::uint32_t height, ImageAttachStyle style) {
  return ImageAttachParams{.image_width = width,
                           .image_height = height,
                           .style = style,
                           .data = solid_image(width, height)};
}

// One row of the cursor table. Cases use designated initializers, which must follow the order of
// declaration, so a new field has to go where the existing cases still compile. The inputs from
// pad_left on have defaults; the expected values have none, and one left out of a case is silently
// zero.
struct CursorRuleCase {
  const char* name;
  ImageAttachStyle style;
  std::uint32_t width, height;
  std::uint16_t pad_left = 0;
  std::optional<std::size_t> columns = {}, rows = {};
  bool do_not_move = false;
  bool scrolls_right = false;
  std::size_t start_x = 0;
  VisibleRowIndex start_y = 0;
  // expected
  std::size_t cols, covered_rows;
  // The visible position after the placement, counted from 0, not a distance moved.
  std::size_t end_x;
  VisibleRowIndex end_y;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const CursorRuleCase& c, std::ostream* os) { *os << c.name; }

class CursorRules : public ::testing::TestWithParam<CursorRuleCase> {};

// Sets the cursor and the mode before the call, because the placement reads both from the
// terminal. The reported cols and rows are checked apart from the cursor: padding, clamping and
// do_not_move_cursor can make the two disagree.
TEST_P(CursorRules, CoverageAndCursor) {
  const CursorRuleCase& c = GetParam();
  auto t = cell_20x40_terminal();
  t->cursor.x = c.start_x;
  t->cursor.y = c.start_y;
  t->modes.sixel_scrolls_right = c.scrolls_right;
  ImageAttachParams params = params_for(c.width, c.height, c.style);
  params.cell_padding_left = c.pad_left;
  params.columns = c.columns;
  params.rows = c.rows;
  params.do_not_move_cursor = c.do_not_move;

  auto placed = t->images.assign_image_to_cells(params);
  ASSERT_TRUE(placed) << placed.error().to_string();
  EXPECT_EQ(placed->cols, c.cols);
  EXPECT_EQ(placed->rows, c.covered_rows);
  EXPECT_EQ(t->cursor_pos().x, c.end_x);
  EXPECT_EQ(t->cursor_pos().y, c.end_y);
}

// The cursor ends on the last image row, so a two-row image from row 2 ends on row 3. Kitty and
// iTerm images also move it right by the covered columns, while a sixel image does so only in the
// scrolls-right case. With 15 pixels of padding, the 10 pixels left over in the third column reach
// 25, past the 20 pixel cell, so the cursor goes to column 4 although cols stays 3. At the right
// edge 38 + 3 would be 41 and becomes 39, again with cols still 3.
INSTANTIATE_TEST_SUITE_P(
    ImageAttach, CursorRules,
    ::testing::Values(
        // 50 x 50 over 20 x 40 cells: 2 whole columns + 10 px, 1 row + 10 px.
        CursorRuleCase{.name = "kitty_moves_down_then_right",
                       .style = ImageAttachStyle::Kitty, .width = 50, .height = 50,
                       .cols = 3, .covered_rows = 2, .end_x = 3, .end_y = 1},
        CursorRuleCase{.name = "padding_pushes_one_more_column",
                       .style = ImageAttachStyle::Kitty, .width = 50, .height = 50,
                       .pad_left = 15, .cols = 3, .covered_rows = 2, .end_x = 4, .end_y = 1},
        CursorRuleCase{.name = "requested_cells", .style = ImageAttachStyle::Kitty,
                       .width = 50, .height = 50, .columns = 4, .rows = 2,
                       .cols = 4, .covered_rows = 2, .end_x = 4, .end_y = 1},
        CursorRuleCase{.name = "iterm_moves_right", .style = ImageAttachStyle::Iterm,
                       .width = 50, .height = 50, .cols = 3, .covered_rows = 2,
                       .end_x = 3, .end_y = 1},
        CursorRuleCase{.name = "sixel_stays_in_start_column",
                       .style = ImageAttachStyle::Sixel, .width = 50, .height = 50,
                       .start_x = 5, .start_y = 2,
                       .cols = 3, .covered_rows = 2, .end_x = 5, .end_y = 3},
        CursorRuleCase{.name = "sixel_scrolls_right_mode", .style = ImageAttachStyle::Sixel,
                       .width = 50, .height = 50, .scrolls_right = true,
                       .cols = 3, .covered_rows = 2, .end_x = 3, .end_y = 1},
        // Exactly one cell tall: the image ends on the row's edge, the
        // extra row is not added.
        CursorRuleCase{.name = "exact_fit_adds_nothing", .style = ImageAttachStyle::Iterm,
                       .width = 40, .height = 80, .cols = 2, .covered_rows = 2,
                       .end_x = 2, .end_y = 1},
        CursorRuleCase{.name = "kitty_do_not_move", .style = ImageAttachStyle::Kitty,
                       .width = 50, .height = 50, .do_not_move = true, .start_x = 7,
                       .start_y = 3, .cols = 3, .covered_rows = 2, .end_x = 7, .end_y = 3},
        // 5 rows asked for on row 22 of 24: only 2 fit, nothing scrolls.
        CursorRuleCase{.name = "do_not_move_limits_rows", .style = ImageAttachStyle::Kitty,
                       .width = 50, .height = 200, .do_not_move = true, .start_y = 22,
                       .cols = 3, .covered_rows = 2, .end_x = 0, .end_y = 22},
        // At the right edge the move right is clamped to the last column.
        CursorRuleCase{.name = "right_edge_clamps", .style = ImageAttachStyle::Iterm,
                       .width = 50, .height = 40, .start_x = 38,
                       .cols = 3, .covered_rows = 1, .end_x = 39, .end_y = 0},
        // On the last row each further image row scrolls the screen.
        CursorRuleCase{.name = "bottom_row_scrolls", .style = ImageAttachStyle::Sixel,
                       .width = 20, .height = 200, .start_y = 23,
                       .cols = 1, .covered_rows = 5, .end_x = 0, .end_y = 23}),
    [](const ::testing::TestParamInfo<CursorRuleCase>& info) { return info.param.name; });

// Follows a 50 x 50 image across 3 x 2 cells. Texture coordinates are fractions of the whole
// image, and the unfilled part of the last column and row is reported as padding rather than by
// stretching the picture.
TEST(ImageAttachTest, TilesCarryTextureAndPadding) {
  auto t = cell_20x40_terminal();
  auto placed = t->images.assign_image_to_cells(params_for(50, 50, ImageAttachStyle::Kitty));
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->first_row, t->active_screen().visible_row_to_stable_row(0));

  // A full cell takes 20 of 50 pixels across and 40 of 50 down, hence 0.4 and 0.8.
  const auto first = tiles_at(t, 0, 0);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].top_left, cell::TextureCoordinate(0.0f, 0.0f));
  EXPECT_EQ(first[0].bottom_right, cell::TextureCoordinate(0.4f, 0.8f));
  EXPECT_EQ(first[0].padding_right, 0);
  EXPECT_EQ(first[0].padding_bottom, 0);

  // The third column starts at pixel 40 and the second row at pixel 40, both 0.8 of the image.
  // Only 10 pixels remain each way, which leaves 20 - 10 = 10 pixels of padding on the right and
  // 40 - 10 = 30 at the bottom.
  const auto corner = tiles_at(t, 2, 1);
  ASSERT_EQ(corner.size(), 1u);
  EXPECT_FLOAT_EQ(corner[0].top_left.x(), 0.8f);
  EXPECT_FLOAT_EQ(corner[0].top_left.y(), 0.8f);
  EXPECT_FLOAT_EQ(corner[0].bottom_right.x(), 1.0f);
  EXPECT_FLOAT_EQ(corner[0].bottom_right.y(), 1.0f);
  EXPECT_EQ(corner[0].padding_right, 10);
  EXPECT_EQ(corner[0].padding_bottom, 30);

  // Six tiles in a box of 3 x 2 cells means that the box has no holes.
  auto box = tile_box(t);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->count, 6u);
  EXPECT_EQ(box->right, 2u);
  EXPECT_EQ(box->bottom, 1);
}

// When columns and rows are given, the image is scaled to fill them. The same 50 x 50 picture that
// needs padding at its natural size covers 4 x 2 cells completely, and its last tile reaches the
// right edge of the texture.
TEST(ImageAttachTest, RequestedCellsStretchWithoutPadding) {
  auto t = cell_20x40_terminal();
  ImageAttachParams params = params_for(50, 50, ImageAttachStyle::Kitty);
  params.columns = 4;
  params.rows = 2;
  ASSERT_TRUE(t->images.assign_image_to_cells(params));
  auto box = tile_box(t);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->count, 8u);
  for (std::size_t x = 0; x < 4; ++x) {
    for (VisibleRowIndex y = 0; y < 2; ++y) {
      const auto tiles = tiles_at(t, x, y);
      ASSERT_EQ(tiles.size(), 1u);
      EXPECT_EQ(tiles[0].padding_right, 0);
      EXPECT_EQ(tiles[0].padding_bottom, 0);
    }
  }
  EXPECT_FLOAT_EQ(tiles_at(t, 3, 1)[0].bottom_right.x(), 1.0f);
}

// A left padding of 500 is cut to 19, one less than the cell width, so that it stays within the
// cell. The top padding of 7 is below the cell height and passes unchanged. Checking the first and
// the last tile shows that the offset is not limited to the image's first column or row.
TEST(ImageAttachTest, PaddingIsClampedToTheCellAndOnEveryTile) {
  auto t = cell_20x40_terminal();
  ImageAttachParams params = params_for(50, 50, ImageAttachStyle::Kitty);
  params.cell_padding_left = 500;
  params.cell_padding_top = 7;
  ASSERT_TRUE(t->images.assign_image_to_cells(params));
  for (auto [x, y] : {std::pair<std::size_t, VisibleRowIndex>{0, 0}, {2, 1}}) {
    const auto tiles = tiles_at(t, x, y);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].padding_left, 19);
    EXPECT_EQ(tiles[0].padding_top, 7);
  }
}

// Two inputs that leave nothing to draw: a terminal whose cells have no pixel size, which could
// not be divided by, and a source rectangle with no width.
TEST(ImageAttachTest, Refusals) {
  {
    auto t = make_pixel_terminal(10, 5, 0, 0);
    auto placed = t->images.assign_image_to_cells(params_for(8, 8, ImageAttachStyle::Iterm));
    ASSERT_FALSE(placed);
    EXPECT_EQ(placed.error().to_string(),
              "refusing to display image: terminal has no cell pixel dimensions (WxH: 0x0)");
  }
  {
    auto t = cell_20x40_terminal();
    ImageAttachParams params = params_for(8, 8, ImageAttachStyle::Kitty);
    // The origin equals the image width, so 8 - 8 = 0 columns of pixels remain and the message
    // says 0x8.
    params.source_origin_x = 8;
    auto placed = t->images.assign_image_to_cells(params);
    ASSERT_FALSE(placed);
    EXPECT_EQ(placed.error().to_string(),
              "refusing to display image with zero draw dimensions (WxH: 0x8)");
    // A refused placement must leave the screen as it was, with no tiles and no cursor movement.
    EXPECT_FALSE(tile_box(t));
    EXPECT_EQ(t->cursor_pos().x, 0u);
  }
}

// Coordinates stay relative to the full 100 x 80 image, not to the chosen rectangle. The left edge
// is 50 / 100 = 0.5 and the right edge (50 + 20) / 100 = 0.7; vertically 40 / 80 = 0.5 runs to (40
// + 40) / 80 = 1.0. The rectangle is 20 x 40 pixels, exactly one cell.
TEST(ImageAttachTest, SourceRectangleSelectsPartOfTheImage) {
  auto t = cell_20x40_terminal();
  ImageAttachParams params = params_for(100, 80, ImageAttachStyle::Kitty);
  params.source_origin_x = 50;
  params.source_origin_y = 40;
  params.source_width = 20;
  params.source_height = 40;
  auto placed = t->images.assign_image_to_cells(params);
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->cols, 1u);
  EXPECT_EQ(placed->rows, 1u);
  const auto tiles = tiles_at(t, 0, 0);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0].top_left, cell::TextureCoordinate(0.5f, 0.5f));
  EXPECT_EQ(tiles[0].bottom_right, cell::TextureCoordinate(0.7f, 1.0f));
}

// Kitty placements on the same cell accumulate, ordered by z-index and not by arrival: the image
// with -1 is placed second yet comes first in the list. A sixel or iTerm image takes the place of
// whatever tiles were there. In both cases the text of the cell survives.
TEST(ImageAttachTest, KittyStacksWhileSixelAndItermReplace) {
  auto t = cell_20x40_terminal();
  t.feed("AB");
  t->cursor.x = 0;
  ImageAttachParams upper = params_for(20, 40, ImageAttachStyle::Kitty);
  upper.z_index = 5;
  upper.image_id = 7;
  ASSERT_TRUE(t->images.assign_image_to_cells(upper));
  // The first placement moved the cursor one column right; without this the second image would
  // land beside it rather than on top.
  t->cursor.x = 0;
  ImageAttachParams lower = params_for(20, 40, ImageAttachStyle::Kitty);
  lower.z_index = -1;
  ASSERT_TRUE(t->images.assign_image_to_cells(lower));
  auto tiles = tiles_at(t, 0, 0);
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0].z_index, -1);
  EXPECT_EQ(tiles[1].z_index, 5);
  EXPECT_EQ(tiles[1].image_id, std::optional<std::uint32_t>(7));
  EXPECT_EQ(t.cell_text(0, 0), "A");

  // The first pass replaces the two kitty tiles, the second the single sixel tile, so one tile
  // with z-index 0 is left each time.
  for (ImageAttachStyle style : {ImageAttachStyle::Sixel, ImageAttachStyle::Iterm}) {
    t->cursor.x = 0;
    t->cursor.y = 0;
    ASSERT_TRUE(t->images.assign_image_to_cells(params_for(20, 40, style)));
    tiles = tiles_at(t, 0, 0);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].z_index, 0);
    EXPECT_EQ(t.cell_text(0, 0), "A");
  }
}

// 200 pixels are five rows of 40. Starting on row 23, the last one, four scrolls are needed, which
// lifts the first image row to 23 - 4 = 19.
TEST(ImageAttachTest, BottomRowPlacementScrollsTheImageUp) {
  auto t = cell_20x40_terminal();
  t->cursor.y = 23;
  // Taken before the placement, since after scrolling visible row 23 stands for a different stable
  // row. first_row must keep naming the line where the image began.
  const StableRowIndex stable = t->active_screen().visible_row_to_stable_row(23);
  auto placed = t->images.assign_image_to_cells(params_for(20, 200, ImageAttachStyle::Sixel));
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->first_row, stable);
  auto box = tile_box(t);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->top, 19);
  EXPECT_EQ(box->bottom, 23);
  EXPECT_EQ(box->count, 5u);
  // The top tile shows the top of the image.
  EXPECT_EQ(tiles_at(t, 0, 19)[0].top_left.y(), 0.0f);
  EXPECT_FLOAT_EQ(tiles_at(t, 0, 23)[0].bottom_right.y(), 1.0f);
}

// Origin mode counts absolute positions from the margins; the image must
// still go down one physical row at a time.
TEST(ImageAttachTest, OriginModeMovesOneRowAtATime) {
  auto t = cell_20x40_terminal();
  t->top_and_bottom_margins = VisibleRowRange{5, 20};
  t->modes.dec_origin_mode = true;
  t->cursor.x = 2;
  t->cursor.y = 5;
  // 120 pixels are three rows, so the image covers rows 5 to 7. Column 2 is kept because sixel
  // images return to their starting column.
  ASSERT_TRUE(t->images.assign_image_to_cells(params_for(20, 120, ImageAttachStyle::Sixel)));
  EXPECT_EQ(t->cursor_pos().x, 2u);
  EXPECT_EQ(t->cursor_pos().y, 7);
  auto box = tile_box(t);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->top, 5);
  EXPECT_EQ(box->bottom, 7);
  EXPECT_EQ(box->left, 2u);
}

// A kitty placement may ask for 4294967295 columns and rows: only the
// screen's columns get tiles and the image scrolls through at most the
// screen plus the scrollback.
TEST(ImageAttachTest, HugeRequestedCellsStayBounded) {
  auto t = cell_20x40_terminal();  // 100 lines of scrollback
  ImageAttachParams params = params_for(10, 10, ImageAttachStyle::Kitty);
  params.columns = std::numeric_limits<std::uint32_t>::max();
  params.rows = std::numeric_limits<std::uint32_t>::max();
  const StableRowIndex top = t->active_screen().visible_row_to_stable_row(0);
  auto placed = t->images.assign_image_to_cells(params);
  ASSERT_TRUE(placed);
  // The result reports the columns that were asked for, not the 40 that received tiles, so it is
  // no measure of what is on the screen.
  EXPECT_EQ(placed->cols, std::numeric_limits<std::uint32_t>::max());
  EXPECT_EQ(placed->first_row, top);
  auto box = tile_box(t);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->count, 40u * 24u);
  EXPECT_EQ(t->cursor_pos().x, 39u);
  EXPECT_EQ(t->cursor_pos().y, 23);
  // 124 rows visited: the screen scrolled 100 times past its first page.
  EXPECT_EQ(t->active_screen().visible_row_to_stable_row(0), top + 100);
}

}  // namespace
}  // namespace term
