// Where the frame's parts sit around a 300 × 200 content with the default
// metrics (title bar 30, buttons 45 wide, margins 8, corners 24), and what
// lies under the pointer, worked out by hand.

#include "window/wayland-frame/frame-layout.h"

#include <gtest/gtest.h>

namespace window::wayland_frame {
namespace {

// With no arguments this is a resizable window whose default capabilities allow all three buttons;
// the tests change one of these at a time.
FrameLayout layout_of(FrameCapabilities caps = {}, bool resizable = true) {
  return FrameLayout(300, 200, FrameMetrics{}, caps, resizable);
}

TEST(FrameLayoutTest, PartsSurroundTheContentAndTheGeometryHoldsTitleAndContent) {
  const FrameLayout l = layout_of();
  // Coordinates count from the content's top left corner, so everything above the content has a
  // negative y.
  EXPECT_EQ(l.part(FramePart::Title), (FrameRect{0, -30, 300, 30}));
  // The top and bottom strips take in the corners: 300 + 2 × 8 = 316 wide, from -8. The side
  // strips cover only title and content, 30 + 200 = 230 high, so no two strips overlap.
  EXPECT_EQ(l.part(FramePart::Top), (FrameRect{-8, -38, 316, 8}));
  EXPECT_EQ(l.part(FramePart::Bottom), (FrameRect{-8, 200, 316, 8}));
  EXPECT_EQ(l.part(FramePart::Left), (FrameRect{-8, -30, 8, 230}));
  EXPECT_EQ(l.part(FramePart::Right), (FrameRect{300, -30, 8, 230}));
  // The resize margins lie outside the window geometry.
  EXPECT_EQ(l.window_geometry(), (FrameRect{0, -30, 300, 230}));
  // Buttons are placed from the right edge inwards: 300 - 45 = 255, then 210, then 165.
  EXPECT_EQ(l.button(FrameButton::Close), (FrameRect{255, -30, 45, 30}));
  EXPECT_EQ(l.button(FrameButton::Maximize), (FrameRect{210, -30, 45, 30}));
  EXPECT_EQ(l.button(FrameButton::Minimize), (FrameRect{165, -30, 45, 30}));
  // The compositor's configure counts the title bar; the content does not.
  EXPECT_EQ(content_size_for(640, 480, FrameMetrics{}), (std::pair{640, 450}));
  // 10 - 30 would be negative and the width is 0, so both sides are raised to 1.
  EXPECT_EQ(content_size_for(0, 10, FrameMetrics{}), (std::pair{1, 1}));
}

TEST(FrameLayoutTest, WhatLiesUnderThePointer) {
  const FrameLayout l = layout_of();
  struct Case {
    double x, y;
    FrameHit hit;
  };
  // A rectangle holds its left and top edge but not its right and bottom one: 255 is Close, 254.9
  // still Maximize, and 308 is already outside. Corners reach 24 along an edge, counted from the
  // window geometry and not from the margin's outer rim: y -10 is 20 below -30 and so TopLeft,
  // though it is 28 below -38.
  const Case cases[] = {
      {100, -15, FrameHit::title()},
      {0, -30, FrameHit::title()},
      {299.5, -1, FrameHit::on(FrameButton::Close)},
      {255, -15, FrameHit::on(FrameButton::Close)},
      {254.9, -15, FrameHit::on(FrameButton::Maximize)},
      {170, -20, FrameHit::on(FrameButton::Minimize)},
      {100, 100, FrameHit{}},  // the content is not the frame's
      {100, -35, FrameHit::at(ResizeEdge::Top)},
      {100, 204, FrameHit::at(ResizeEdge::Bottom)},
      {-4, 100, FrameHit::at(ResizeEdge::Left)},
      {304, 100, FrameHit::at(ResizeEdge::Right)},
      {-4, -36, FrameHit::at(ResizeEdge::TopLeft)},
      {10, -36, FrameHit::at(ResizeEdge::TopLeft)},  // along the top, near the corner
      {-4, -10, FrameHit::at(ResizeEdge::TopLeft)},  // along the left, near the corner
      {290, -36, FrameHit::at(ResizeEdge::TopRight)},
      {-4, 190, FrameHit::at(ResizeEdge::BottomLeft)},
      {307, 207, FrameHit::at(ResizeEdge::BottomRight)},
      {308, 100, FrameHit{}},  // beyond the margin
      {100, -39, FrameHit{}},
  };
  for (const Case& c : cases) {
    const FrameHit got = l.hit(c.x, c.y);
    EXPECT_EQ(got, c.hit) << "at " << c.x << ", " << c.y << ": kind " << static_cast<int>(got.kind)
                          << " edge " << static_cast<int>(got.edge);
  }
}

TEST(FrameLayoutTest, ButtonsTheCompositorForbidsLeaveNoGapAndAFixedWindowHasNoMargins) {
  const FrameLayout no_minimize = layout_of({.minimize = false});
  EXPECT_TRUE(no_minimize.button(FrameButton::Minimize).empty());
  // Minimize is the leftmost button, so the others keep their places without it.
  EXPECT_EQ(no_minimize.button(FrameButton::Maximize), (FrameRect{210, -30, 45, 30}));
  EXPECT_EQ(no_minimize.hit(170, -15), FrameHit::title());
  const FrameLayout close_only = layout_of({.minimize = false, .maximize = false});
  // 230 would lie on Maximize (210 to 255); without that button the spot belongs to the title.
  EXPECT_EQ(close_only.hit(230, -15), FrameHit::title());
  EXPECT_EQ(close_only.hit(260, -15), FrameHit::on(FrameButton::Close));

  // Without resizing the margins are empty and hit nothing, while the title bar still answers.
  const FrameLayout fixed = layout_of({}, false);
  EXPECT_TRUE(fixed.part(FramePart::Top).empty());
  EXPECT_TRUE(fixed.part(FramePart::Left).empty());
  EXPECT_EQ(fixed.hit(-4, 100), FrameHit{});
  EXPECT_EQ(fixed.hit(100, -15), FrameHit::title());
}

TEST(FrameLayoutTest, EachEdgeShowsItsArrow) {
  EXPECT_EQ(cursor_for(FrameHit::at(ResizeEdge::Top)), MouseCursor::NResize);
  EXPECT_EQ(cursor_for(FrameHit::at(ResizeEdge::BottomRight)), MouseCursor::SeResize);
  EXPECT_EQ(cursor_for(FrameHit::at(ResizeEdge::TopLeft)), MouseCursor::NwResize);
  EXPECT_EQ(cursor_for(FrameHit::at(ResizeEdge::Left)), MouseCursor::WResize);
  EXPECT_EQ(cursor_for(FrameHit::title()), MouseCursor::Default);
  EXPECT_EQ(cursor_for(FrameHit::on(FrameButton::Close)), MouseCursor::Default);
}

TEST(FrameLayoutTest, ALargerTitleFontMakesATallerBar) {
  // The expected heights fit the text's pixels plus 14: 12 points are 16 px at 96 dpi, giving 30,
  // and 24 points are 32 px, giving 46.
  EXPECT_EQ(FrameMetrics::for_font(12).title_height, 30);  // 16 px of text
  EXPECT_EQ(FrameMetrics::for_font(24).title_height, 46);
  EXPECT_EQ(FrameMetrics::for_font(2).title_height, 24);  // never below 24
  // Buttons keep the default proportion of 45 to 30: 46 × 1.5 = 69.
  EXPECT_EQ(FrameMetrics::for_font(24).button_width, 69);
}

}  // namespace
}  // namespace window::wayland_frame
