/*
 * Checks the element that pane_element builds for a pane: one filled rectangle with no children
 * and no mouse targets. The pane lies at the right edge of a split, so its outer rectangle and its
 * cell rectangle differ on every side.
 */
#include "gui/pane-paint/pane-element.h"

#include <gtest/gtest.h>

namespace gui::pane_paint {
namespace {

// The right pane of a split, columns 41 to 79 of 80x24 cells of 8x16, with
// padding 10 left and 5 top in an 820x400 window.
PaneElementInputs right_pane(std::optional<color::LinearRgba> background) {
  PaneElementInputs in;
  in.geometry.pane = {41, 0, 39, 24};
  in.geometry.cell_width = 8;
  in.geometry.cell_height = 16;
  in.geometry.padding_left = 10;
  in.geometry.padding_top = 5;
  in.geometry.origin_y = 5;
  in.geometry.terminal_cols = 80;
  in.geometry.terminal_rows = 24;
  in.geometry.window_width = 820;
  in.geometry.window_height = 400;
  in.background = background;
  return in;
}

TEST(PaneElement, TheBackgroundRectangleAroundTheCellsAndNothingInside) {
  const color::LinearRgba bg{0.1f, 0.2f, 0.3f, 1.0f};
  const box_model::ComputedElement e = pane_element(right_pane(bg));
  // Half a cell left of column 41: 10 - 4 + 328 = 334, which leaves 486 to the window's right
  // edge. The content rectangle below starts at the cells themselves, x 338, and is 312 wide.
  const box_model::RectF outer{10 - 4 + 41 * 8, 0, 820 - (10 - 4 + 41 * 8), 400};
  EXPECT_EQ(e.bounds, outer);
  EXPECT_EQ(e.border_rect, outer);
  EXPECT_EQ(e.padding, outer);
  EXPECT_EQ(e.content_rect, (box_model::RectF{10 + 41 * 8, 5, 39 * 8, 24 * 16}));
  EXPECT_EQ(e.kind, box_model::ElementContent::Kind::Children);
  EXPECT_TRUE(e.children.empty());
  EXPECT_EQ(e.zindex, 0);
  EXPECT_EQ(e.colors.bg.kind, box_model::InheritableColor::Kind::Color);
  EXPECT_EQ(e.colors.bg.color.b, 0.3f);
  EXPECT_TRUE(e.ui_items().empty());
}

TEST(PaneElement, WithBackgroundLayersItIsTransparent) {
  // No background colour is passed here, and the element must still carry one that is zero
  // throughout, alpha included.
  const box_model::ComputedElement e = pane_element(right_pane(std::nullopt));
  const color::LinearRgba& c = e.colors.bg.color;
  EXPECT_EQ(c.r + c.g + c.b + c.a, 0.0f);
}

}  // namespace
}  // namespace gui::pane_paint
