// The layout of a window: rows and columns from a pixel size, a pixel size
// from kept rows and columns, paddings in their units, and the resize steps.

#include "gui/lifecycle/window-layout.h"

#include <gtest/gtest.h>

#include "config/schema/config.h"

namespace gui::lifecycle {
namespace {

// Works through window layouts with simple cell sizes, so that each expected number can be checked
// by hand. A layout takes the config, the cell metrics, the window's pixel size, optional rows and
// columns to keep, the previous terminal size and the tab bar's height. Without kept cells, the
// rows and columns come from the pixels left after padding and tab bar; with them, the window's
// size comes from the cells and is requested if it differs. The resize steps are then derived from
// the finished geometry.
render::RenderMetrics cell(std::int64_t w, std::int64_t h) {
  render::RenderMetrics m;
  m.cell_size.width = w;
  m.cell_size.height = h;
  return m;
}

config::Dimension px(float v) { return config::Dimension::pixels(v); }

config::Config padded(float left, float top, float right, float bottom) {
  config::Config c;
  c.window_padding.left = px(left);
  c.window_padding.top = px(top);
  c.window_padding.right = px(right);
  c.window_padding.bottom = px(bottom);
  // Off, because an enabled scroll bar replaces a right padding of zero and would take columns
  // from the tests that pass 0.
  c.enable_scroll_bar = false;
  return c;
}

TEST(WindowLayoutTest, RowsAndColumnsFollowTheWindow) {
  const auto config = padded(4, 2, 4, 2);
  // 808 - 8 = 800 / 10 = 80 columns; 604 - 4 - 20 (tab bar) = 580 / 20 = 29 rows.
  const auto layout =
      compute_window_layout({config, cell(10, 20), {808, 604, 96}, std::nullopt, {}, 20});
  EXPECT_EQ(layout.geometry.terminal_size.cols, 80u);
  EXPECT_EQ(layout.geometry.terminal_size.rows, 29u);
  EXPECT_EQ(layout.geometry.terminal_size.pixel_width, 800u);
  EXPECT_EQ(layout.geometry.terminal_size.pixel_height, 580u);
  // The window's own size stays 808 x 604, paddings and tab bar included; only the terminal size
  // is reduced to whole cells.
  EXPECT_EQ(layout.geometry.dimensions, (window::Dimensions{808, 604, 96}));
  EXPECT_FALSE(layout.request_size.has_value());
}

TEST(WindowLayoutTest, KeptCellsGiveTheWindowItsSize) {
  const auto config = padded(4, 2, 4, 2);
  const auto layout = compute_window_layout(
      {config, cell(11, 22), {808, 604, 96}, RowsAndCols{24, 80}, {}, 0});
  EXPECT_EQ(layout.geometry.terminal_size.cols, 80u);
  EXPECT_EQ(layout.geometry.terminal_size.rows, 24u);
  ASSERT_TRUE(layout.request_size.has_value());
  // 80 * 11 + 8 = 888 wide and 24 * 22 + 4 = 532 high: the cells plus the paddings of both sides.
  // The 808 x 604 passed in no longer decides the cells.
  EXPECT_EQ(*layout.request_size, (window::Dimensions{80 * 11 + 8, 24 * 22 + 4, 96}));
  // Already that size: nothing to ask for.
  const auto same = compute_window_layout(
      {config, cell(11, 22), *layout.request_size, RowsAndCols{24, 80}, {}, 0});
  EXPECT_FALSE(same.request_size.has_value());
}

TEST(WindowLayoutTest, AWindowTooSmallForACellStillGivesOne) {
  struct Case {
    const char* what;
    config::Config config;
    window::Dimensions dimensions;
    std::size_t cols, rows;
  };
  // Whole cells are counted and then raised to at least one: 15 / 20 gives 0 rows and becomes 1,
  // while 60 / 20 gives 3. Paddings of 500 + 500 exceed the 800 pixels, so the subtraction must
  // not wrap around to a huge unsigned width.
  const Case cases[] = {
      {"padding larger than the window", padded(500, 500, 500, 500), {800, 600, 96}, 1, 1},
      {"less than one row high", padded(0, 0, 0, 0), {100, 15, 96}, 10, 1},
      {"less than one column wide", padded(0, 0, 0, 0), {9, 60, 96}, 1, 3},
      {"smaller than one cell", padded(0, 0, 0, 0), {1, 1, 96}, 1, 1},
      {"exactly one cell", padded(0, 0, 0, 0), {10, 20, 96}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto layout = compute_window_layout({c.config, cell(10, 20), c.dimensions, std::nullopt, {}, 0});
    EXPECT_EQ(layout.geometry.terminal_size.cols, c.cols);
    EXPECT_EQ(layout.geometry.terminal_size.rows, c.rows);
    // The terminal's pixel size is counted from its cells, so a 1 x 1 window still reports 10 x 20
    // here and can be larger than the window that holds it.
    EXPECT_EQ(layout.geometry.terminal_size.pixel_width, c.cols * 10);
    EXPECT_EQ(layout.geometry.terminal_size.pixel_height, c.rows * 20);
    EXPECT_EQ(layout.geometry.dimensions, c.dimensions);
  }
}

TEST(WindowLayoutTest, PercentPaddingsAreOfThePreviousTerminalArea) {
  config::Config config = padded(0, 0, 0, 0);
  // The percent value is a fraction: 0.1 stands for 10%.
  config.window_padding.left = config::Dimension{config::Dimension::Unit::Percent, 0.1f};
  mux::TerminalSize previous;
  previous.pixel_width = 500;
  previous.pixel_height = 400;
  const auto layout =
      compute_window_layout({config, cell(10, 20), {1000, 800, 96}, std::nullopt, previous, 0});
  EXPECT_EQ(layout.geometry.padding.left, 50u);  // 10% of 500, not of 1000
  // (1000 - 50) / 10 = 95. Taking 10% of the window's 1000 pixels would leave 900 and give 90
  // columns.
  EXPECT_EQ(layout.geometry.terminal_size.cols, 95u);
}

TEST(WindowLayoutTest, TheScrollBarTakesAZeroRightPadding) {
  config::Config config = padded(0, 0, 0, 0);
  config.enable_scroll_bar = true;
  // Zero counts as zero in percent as well as in pixels.
  config.window_padding.right = config::Dimension{config::Dimension::Unit::Percent, 0};
  auto layout = compute_window_layout({config, cell(10, 20), {800, 600, 96}, std::nullopt, {}, 0});
  // The bar gets 10 pixels, the width of one cell here.
  EXPECT_EQ(layout.geometry.padding.right, 10u);
  config.window_padding.right = px(1);
  layout = compute_window_layout({config, cell(10, 20), {800, 600, 96}, std::nullopt, {}, 0});
  // A padding that is not zero is left as configured, even when it is narrower than a cell.
  EXPECT_EQ(layout.geometry.padding.right, 1u);
}

TEST(WindowLayoutTest, ResizeStepsAreCellsOverThePaddingAndTabBar) {
  const auto config = padded(4, 2, 6, 3);
  const auto layout =
      compute_window_layout({config, cell(10, 20), {800, 600, 96}, std::nullopt, {}, 25});
  const auto steps = resize_increments(true, layout.geometry);
  EXPECT_EQ(steps.width, 10);
  EXPECT_EQ(steps.height, 20);
  // The base is the part that does not grow with the cells: 4 + 6 = 10 across, and 2 + 3 + 25 (tab
  // bar) = 30 down. Window sizes then go 10 + 10n by 30 + 20n, which keeps whole cells on screen.
  EXPECT_EQ(steps.base_width, 10);
  EXPECT_EQ(steps.base_height, 30);
  // With the steps switched off, one pixel at a time from a base of zero allows every size.
  const auto free = resize_increments(false, layout.geometry);
  EXPECT_EQ(free.width, 1);
  EXPECT_EQ(free.height, 1);
  EXPECT_EQ(free.base_width, 0);
  EXPECT_EQ(free.base_height, 0);
}

}  // namespace
}  // namespace gui::lifecycle
