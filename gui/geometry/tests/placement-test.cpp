/*
 * Checks the placement functions against pixel values worked out by hand for a terminal of 640 by
 * 384 pixels. Most cases start from zero padding and give the window a chosen number of spare
 * pixels, so the result shows directly how alignment, the scroll bar and the tab bar divide them.
 * The title font is replaced by a function that returns a fixed height or an error, so no font is
 * loaded.
 */
#include "gui/geometry/placement.h"

#include <gtest/gtest.h>


namespace gui::geometry {
namespace {

using config::Dimension;
using H = config::HorizontalWindowContentAlignment;
using V = config::VerticalWindowContentAlignment;

// The default configuration has padding of its own; clearing it leaves the spare pixels as the
// only source of an offset.
config::Config zero_padding() {
  config::Config c;
  c.window_padding = {Dimension::pixels(0), Dimension::pixels(0), Dimension::pixels(0),
                      Dimension::pixels(0)};
  return c;
}

TitleCellHeight title_height(double h) {
  return [h]() -> errors::Result<double> { return h; };
}
// Also shows whether the title font is consulted at all: a result that is right with this one did
// not depend on it.
TitleCellHeight broken_title() {
  return []() -> errors::Result<double> { return errors::fail("no title font"); };
}

// 80x24 cells of 8x16 in a window with room to spare.
WindowSizes sizes(float extra_w, float extra_h) {
  // The dpi stays at its default of 96 and both bars are off unless a test turns them on.
  WindowSizes s;
  s.terminal_pixel_width = 640;
  s.terminal_pixel_height = 384;
  s.pixel_width = 640 + extra_w;
  s.pixel_height = 384 + extra_h;
  s.cell_width = 8;
  s.cell_height = 16;
  return s;
}

TEST(PaddingLeftTop, CentreRoundsHalfAwayFromZero) {
  config::Config c = zero_padding();
  c.window_content_alignment = {H::Center, V::Center};
  // Half of 11 is 5.5 and gives 6; half of 3 is 1.5 and gives 2.
  EXPECT_EQ(padding_left_top(sizes(11, 3), c, title_height(0)), (std::pair{6.0f, 2.0f}));
  c.window_content_alignment = {H::Right, V::Bottom};
  EXPECT_EQ(padding_left_top(sizes(11, 3), c, title_height(0)), (std::pair{11.0f, 3.0f}));
  // Not clamped: a window smaller than its content moves it up and left.
  EXPECT_EQ(padding_left_top(sizes(-4, -2), c, title_height(0)), (std::pair{-4.0f, -2.0f}));
}

TEST(PaddingLeftTop, UnitsAndFlooring) {
  config::Config c;
  // 10pt at 96 dpi is 13.33 px; percent is of the terminal area, not the
  // window; cells of the cell size.
  c.window_padding = {Dimension::points(10), Dimension::percent(0.1f), Dimension::pixels(0),
                      Dimension::cells(0.5)};
  // The top is 10% of 384, 38.4 floored to 38; taken of the 484 px window it would be 48. The
  // default alignment leaves the spare 100 px out of the offset.
  EXPECT_EQ(padding_left_top(sizes(100, 100), c, title_height(0)), (std::pair{13.0f, 38.0f}));
}

TEST(PaddingLeftTop, ZeroRightPaddingReservesACellForTheScrollBar) {
  config::Config c = zero_padding();
  // Zero in another unit than zero_padding uses: the amount decides, not the unit.
  c.window_padding.right = Dimension::cells(0);
  c.window_content_alignment = {H::Right, V::Top};
  WindowSizes s = sizes(20, 0);
  EXPECT_EQ(padding_left_top(s, c, title_height(0)).first, 20.0f);
  s.show_scroll_bar = true;
  // The reserved cell of 8 px comes out of the 20 spare ones, which moves right-aligned content to
  // 12.
  EXPECT_EQ(padding_left_top(s, c, title_height(0)).first, 12.0f);
}

TEST(PaddingLeftTop, TabBarTakesFromTheVerticalShare) {
  config::Config c = zero_padding();
  c.window_content_alignment = {H::Left, V::Bottom};
  WindowSizes s = sizes(0, 40);
  s.show_tab_bar = true;
  c.use_fancy_tab_bar = true;
  EXPECT_EQ(padding_left_top(s, c, title_height(17)).second, 10.0f);  // 40 - 30
  // A title font that fails counts as no tab bar here.
  EXPECT_EQ(padding_left_top(s, c, broken_title()).second, 40.0f);
  c.use_fancy_tab_bar = false;
  EXPECT_EQ(padding_left_top(s, c, broken_title()).second, 24.0f);  // 40 - cell height
}

TEST(TabBarPixelHeight, FancyPlainAndFailing) {
  config::Config c;
  c.use_fancy_tab_bar = true;
  // The fancy height comes from the title font alone; the cell height of 16 plays no part.
  EXPECT_EQ(tab_bar_pixel_height(c, title_height(17.0), 16).value(), 30.0f);
  auto failed = tab_bar_pixel_height(c, broken_title(), 16);
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().to_string().find("no title font"), std::string::npos);
  c.use_fancy_tab_bar = false;
  EXPECT_EQ(tab_bar_pixel_height(c, broken_title(), 16).value(), 16.0f);
}

TEST(ComputeOsBorder, AddsConfiguredWidthsToTheLayerBorder) {
  config::Config c;
  // The default configuration has no frame, so without a layer border every side is 0.
  EXPECT_EQ(compute_os_border(std::nullopt, c, 800, 600, 96, 8, 16), WindowBorder{});

  c.window_frame.border_left_width = Dimension::percent(0.01f);   // of the window: 8
  c.window_frame.border_right_width = Dimension::cells(1.5f);     // 12
  c.window_frame.border_top_height = Dimension::points(3);        // 4
  c.window_frame.border_bottom_height = Dimension::pixels(-5);    // negative: 0
  WindowBorder layer{{0.1f, 0.2f, 0.3f, 1.0f}, 1, 2, 3, 4};
  // The sides are listed as top, left, bottom, right. Each has a different layer width, so two
  // sides that were swapped would show.
  WindowBorder expected{{0.1f, 0.2f, 0.3f, 1.0f}, 1 + 4, 2 + 8, 3 + 0, 4 + 12};
  EXPECT_EQ(compute_os_border(layer, c, 800, 600, 96, 8, 16), expected);
}

}  // namespace
}  // namespace gui::geometry
