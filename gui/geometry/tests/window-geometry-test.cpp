// The window's size from its terminal size and back, with the padding of
// the configuration; worked out for 8 × 16 cells at 96 dpi.

#include <gtest/gtest.h>

#include "config/schema/config.h"
#include "gui/geometry/window-geometry.h"

namespace gui::geometry {
namespace {

render::RenderMetrics cells_8x16() {
  render::RenderMetrics m;
  m.cell_size = {8, 16};
  return m;
}

TEST(WindowGeometryTest, TheWindowHoldsTheCellsAndThePadding) {
  config::Config config;  // padding: 1 cell left and right, half a cell above and below
  const auto g = WindowGeometry::for_terminal(config, cells_8x16(), 96, {24, 80, 0, 0, 0}, 0);
  EXPECT_EQ(g.padding, (Padding{8, 8, 8, 8}));
  EXPECT_EQ(g.terminal_size, (mux::TerminalSize{24, 80, 640, 384, 96}));
  EXPECT_EQ(g.dimensions, (window::Dimensions{656, 400, 96}));
}

TEST(WindowGeometryTest, TheScrollBarTakesAZeroRightPaddingOfAnyUnit) {
  const config::Dimension zeros[] = {config::Dimension::points(0), config::Dimension::pixels(0),
                                     config::Dimension::percent(0), config::Dimension::cells(0)};
  for (const auto& zero : zeros) {
    config::Config config;
    config.enable_scroll_bar = true;
    config.window_padding.right = zero;
    const auto p = compute_padding(config, cells_8x16(), 96, {24, 80, 640, 384, 96});
    EXPECT_EQ(p.right, 8u) << static_cast<int>(zero.unit);
  }
  config::Config config;
  config.enable_scroll_bar = true;
  config.window_padding.right = config::Dimension::cells(0.5);
  EXPECT_EQ(compute_padding(config, cells_8x16(), 96, {24, 80, 640, 384, 96}).right, 4u);
}

TEST(WindowGeometryTest, AResizedWindowGivesTheCellsThatFit) {
  config::Config config;
  const auto g = WindowGeometry::for_terminal(config, cells_8x16(), 96, {24, 80, 0, 0, 0}, 0);
  EXPECT_EQ(g.terminal_size_for({656, 400, 96}), g.terminal_size);
  // 1000 − 16 = 984 → 123 columns; 500 − 16 = 484 → 30 rows.
  EXPECT_EQ(g.terminal_size_for({1000, 500, 96}), (mux::TerminalSize{30, 123, 984, 480, 96}));
  // Smaller than the padding and one cell: nothing fits, nothing divides by 0.
  EXPECT_EQ(g.terminal_size_for({20, 400, 96}), std::nullopt);
  EXPECT_EQ(g.terminal_size_for({656, 16, 96}), std::nullopt);
}

}  // namespace
}  // namespace gui::geometry
