// Font steps, the small-font refusal and the rule that decides whether a
// scale or dpi change keeps the rows and columns.

#include "gui/lifecycle/scale-change.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gui::lifecycle {
namespace {

// Checks the arithmetic and the decisions behind a change of font scale or dpi, on plain values
// with no window open. Steps multiply the current scale and wait in a queue until no size request
// is in flight. A font height worked out from dpi, size and scale can refuse a scale, and the
// remaining rules decide whether the rows and columns are kept and whether the window may change
// its size to suit the font.
TEST(ScaleChangeTest, StepsUpAndDownGiveTheScaleBack) {
  const double up = ScaleChange::increase().target(1.0);
  EXPECT_DOUBLE_EQ(up, 1.1);
  EXPECT_DOUBLE_EQ(ScaleChange::decrease().target(up), 1.0);
  // The step down is 1 / 1.1, not 0.9: 1.1 * 0.9 would give 0.99, and a step up followed by a step
  // down would drift away from the starting scale.
  EXPECT_DOUBLE_EQ(ScaleChange::decrease().value, 0.9090909090909091);
  // Reset ignores the scale it is given; three steps up (1.331) go back to 1.0 at once.
  EXPECT_DOUBLE_EQ(ScaleChange::reset().target(1.331), 1.0);
}

TEST(ScaleChangeTest, RequestsWaitWhileASizeRequestIsPending) {
  ScaleChangeQueue queue;
  for (int i = 0; i < 3; ++i) queue.push(ScaleChange::increase());
  double scale = 1.0;
  // The first applies, then its size request is in flight.
  scale = queue.pop_ready(0)->target(scale);
  // The argument is the number of size requests still pending. With one pending the queue hands
  // out nothing and drops nothing, so both remaining steps are still there afterwards.
  EXPECT_FALSE(queue.pop_ready(1).has_value());
  EXPECT_EQ(queue.size(), 2u);
  scale = queue.pop_ready(0)->target(scale);
  scale = queue.pop_ready(0)->target(scale);
  // An empty result also means an empty queue, even with nothing pending, so callers must test it
  // before using it.
  EXPECT_FALSE(queue.pop_ready(0).has_value());
  // 1.1 * 1.1 * 1.1 = 1.331, but each product is rounded, hence a tolerance and not an exact
  // comparison.
  EXPECT_NEAR(scale, 1.331, 1e-12);
}

TEST(ScaleChangeTest, FontsUnderTwoPixelsAreRefused) {
  struct Case {
    double dpi, size, scale;
    bool accepted;
  };
  // Height is dpi / 72 * points * scale, a point being 1/72 inch: 96 / 72 * 12 = 16 pixels at
  // scale 1. The limit itself is accepted. Comparisons with not-a-number are false, so the rule
  // has to accept what is large enough; one that only refused `height < 2` would let it through.
  const Case cases[] = {
      {96, 12, 1.0, true},     // 16 px
      {96, 12, 0.125, true},   // exactly 2 px
      {96, 12, 0.12, false},   // 1.92 px
      {96, 12, 0.0, false},
      {96, 12, std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(font_height_acceptable(font_height_for(c.dpi, c.size, c.scale)), c.accepted)
        << c.dpi << " dpi, " << c.size << " pt, scale " << c.scale;
  }
}

TEST(ScaleChangeTest, WhichChangesKeepTheCells) {
  struct Case {
    const char* what;
    window::Dimensions before, after;
    double current, requested;
    bool scale_changed, keep_cells;
  };
  // A different dpi or scale counts as a scale change; a different pixel size alone does not, and
  // then the cells follow the window. After a scale change the cells are kept unless the size
  // moved far in both inches and pixels. With doubled dpi and the same pixels, 800 / 96 = 8.3
  // inches become 4.2, yet the pixels did not move, so the cells stay. Not-a-number is unequal to
  // everything, itself included, so it reads as a changed scale.
  const Case cases[] = {
      {"nothing changed", {800, 600, 96}, {800, 600, 96}, 1.0, 1.0, false, false},
      {"a plain resize", {800, 600, 96}, {1000, 700, 96}, 1.0, 1.0, false, false},
      {"a font step", {800, 600, 96}, {800, 600, 96}, 1.0, 1.1, true, true},
      {"dpi doubles, same pixels", {800, 600, 96}, {800, 600, 192}, 1.0, 1.0, true, true},
      // Inches: 8.3 -> 5.2 wide; pixels change by 200 and 100.
      {"dpi and size both change", {800, 600, 96}, {1000, 700, 192}, 1.0, 1.0, true, true},
      // 200 x 100 inches become 50 x 25, and 2000 x 1000 pixels 1000 x 500.
      {"inches and pixels both change", {2000, 1000, 10}, {1000, 500, 20}, 1.0, 1.0, true, false},
      {"not a number as the scale", {800, 600, 96}, {800, 600, 96}, 1.0,
       std::numeric_limits<double>::quiet_NaN(), true, true},
  };
  for (const auto& c : cases) {
    const auto d = decide_scaling(c.before, c.after, c.current, c.requested);
    EXPECT_EQ(d.scale_changed(), c.scale_changed) << c.what;
    EXPECT_EQ(d.keep_cells(), c.keep_cells) << c.what;
  }
}

TEST(ScaleChangeTest, TheWindowFollowsTheFontUnlessTiledOrTold) {
  const std::vector<std::string> tiling = {"i3", "sway"};
  // With no explicit setting, the window manager's name decides: one on the tiling list keeps
  // control of the window's size. An explicit true or false wins over the list in both directions.
  EXPECT_TRUE(window_follows_font(std::nullopt, "Openbox", tiling));
  EXPECT_FALSE(window_follows_font(std::nullopt, "i3", tiling));
  EXPECT_TRUE(window_follows_font(true, "i3", tiling));
  EXPECT_FALSE(window_follows_font(false, "Openbox", tiling));
  // An exact match only.
  EXPECT_TRUE(window_follows_font(std::nullopt, "i3wm", tiling));

  EXPECT_FALSE(size_is_fixed(window::WindowState{}));
  EXPECT_TRUE(size_is_fixed(window::WindowState::MAXIMIZED));
  EXPECT_TRUE(size_is_fixed(window::WindowState::FULL_SCREEN));
}

}  // namespace
}  // namespace gui::lifecycle
