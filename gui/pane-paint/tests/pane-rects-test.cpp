#include "gui/pane-paint/pane-rects.h"

#include <gtest/gtest.h>

namespace gui::pane_paint {
namespace {

// 80x24 cells of 8x16, padding 10 left and 5 top, in an 820x400 window.
PaneBackgroundInputs window_of(PaneCells pane) {
  PaneBackgroundInputs in;
  in.pane = pane;
  in.cell_width = 8;
  in.cell_height = 16;
  in.padding_left = 10;
  in.padding_top = 5;
  in.origin_y = 5;
  in.terminal_cols = 80;
  in.terminal_rows = 24;
  in.window_width = 820;
  in.window_height = 400;
  return in;
}

TEST(PaneBackgroundRect, EdgesReachPaddingAndWindow) {
  // A single full pane covers the whole window.
  EXPECT_EQ(pane_background_rect(window_of({0, 0, 80, 24})), (PixelRect{0, 0, 820, 400}));
  // The left half of a split: into the left padding, half a cell past its
  // right edge.
  EXPECT_EQ(pane_background_rect(window_of({0, 0, 40, 24})),
            (PixelRect{0, 0, 40 * 8 + 10 + 4, 400}));
  // The right half starts half a cell before its first column.
  EXPECT_EQ(pane_background_rect(window_of({41, 0, 39, 24})),
            (PixelRect{10 - 4 + 41 * 8, 0, 820 - (10 - 4 + 41 * 8), 400}));
  // A bottom pane starts half a cell above its first row.
  EXPECT_EQ(pane_background_rect(window_of({0, 12, 80, 12})),
            (PixelRect{0, 5 + 12 * 16 - 8, 820, 400 - (5 + 12 * 16 - 8)}));
  // A top pane that ends above the bottom: half a cell below its last row.
  EXPECT_EQ(pane_background_rect(window_of({0, 0, 80, 11})).height, 5 + 8 + 11 * 16);
}

ScrollThumbInputs track(std::size_t viewport_rows, std::size_t scrollback_rows,
                        mux::StableRowIndex physical_top, std::optional<mux::StableRowIndex> viewport) {
  ScrollThumbInputs in;
  in.dims.viewport_rows = viewport_rows;
  in.dims.scrollback_rows = scrollback_rows;
  in.dims.physical_top = physical_top;
  in.dims.scrollback_top = 0;
  in.viewport = viewport;
  in.window_width = 800;
  in.window_height = 400;
  in.terminal_pixel_height = 384;
  in.cell_width = 8;
  in.cell_height = 16;
  return in;
}

config::Config scroll_config() {
  config::Config c;
  c.enable_scroll_bar = true;
  c.window_padding.right = config::Dimension::pixels(0);
  c.min_scroll_bar_height = config::Dimension::cells(0.5f);
  return c;
}

TEST(ScrollThumb, SizeAndPosition) {
  const config::Config c = scroll_config();
  // 24 of 96 rows: a quarter of the 400-pixel track; at the bottom.
  ScrollThumb bottom = scroll_thumb(track(24, 96, 72, std::nullopt), c);
  EXPECT_EQ(bottom.size, 100);
  EXPECT_EQ(bottom.top, 300);
  EXPECT_EQ(bottom.width, 8);
  EXPECT_EQ(bottom.x, 792);
  EXPECT_EQ(bottom.below_height, 0);
  // Scrolled to the very top.
  EXPECT_EQ(scroll_thumb(track(24, 96, 72, 0), c).top, 0);
  // Halfway up.
  EXPECT_EQ(scroll_thumb(track(24, 96, 72, 36), c).top, 150);
}

TEST(ScrollThumb, MinimumHeightAndBars) {
  config::Config c = scroll_config();
  ScrollThumbInputs in = track(24, 100000, 99976, std::nullopt);
  in.top_bar_height = 30;
  in.border_top = 2;
  in.border_bottom = 3;
  in.border_right = 4;
  const ScrollThumb t = scroll_thumb(in, c);
  EXPECT_EQ(t.y_offset, 32);
  EXPECT_EQ(t.size, 8);  // half a cell, not 0.13 px
  EXPECT_EQ(t.top, 400 - 32 - 3 - 8);
  EXPECT_EQ(t.x, 800 - 4 - 8);
  EXPECT_EQ(t.below_height, 400 - (32 + t.top + 8));
  EXPECT_EQ(t.thumb_rect(), (PixelRect{788, 32.0f + t.top, 8, 8}));
}

TEST(ScrollThumb, NoScrollbackFillsTheTrack) {
  // physical_top == scrollback_top: the position is 0 / 0.
  const ScrollThumb t = scroll_thumb(track(24, 24, 0, std::nullopt), scroll_config());
  EXPECT_EQ(t.size, 400);
  EXPECT_EQ(t.top, 0);
}

TEST(ScrollThumb, WidthFromTheRightPadding) {
  config::Config c = scroll_config();
  c.window_padding.right = config::Dimension::percent(0.02f);  // of the window width
  EXPECT_EQ(scroll_thumb(track(24, 96, 72, std::nullopt), c).width, 16);
}

}  // namespace
}  // namespace gui::pane_paint
