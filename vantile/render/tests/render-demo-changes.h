/*
 * Builds a fixed drawing that mixes cursor positions, palette colours, bold and a true colour with
 * a palette fallback. Each styled text is followed by a change back to default attributes, so one
 * sample's style does not leak into the next.
 */
#pragma once

// The change list that the tmux test renders in a pane and then reads back.

#include <vector>

#include "surface/change/change.h"

namespace vantile::test_support {

inline std::vector<surface::Change> render_demo_changes() {
  using cell::AttributeChange;
  using cell::CellAttributes;
  using cell::ColorAttribute;
  using surface::AxisPosition;
  using surface::Change;
  auto at = [](AxisPosition x, AxisPosition y) { return Change::CursorPosition{x, y}; };
  // The rows matter to whoever reads the pane back: "plain" and "red" share row 0, "p200" starts
  // at column 2 of row 2, and the relative step of 1 puts "onblue" on row 3. "tc" is placed from
  // the end of row 5, and "END" marks row 7.
  return {
      Change::ClearScreen{ColorAttribute::default_color()},
      at(AxisPosition::absolute(0), AxisPosition::absolute(0)),
      Change::text("plain"),
      Change::Attribute{AttributeChange::of_foreground(ColorAttribute::palette(1))},
      Change::text("red"),
      Change::AllAttributes{CellAttributes()},
      at(AxisPosition::absolute(2), AxisPosition::absolute(2)),
      Change::Attribute{AttributeChange::of_foreground(ColorAttribute::palette(200))},
      Change::Attribute{AttributeChange::of_intensity(cell::Intensity::Bold)},
      Change::text("p200"),
      Change::AllAttributes{CellAttributes()},
      at(AxisPosition::absolute(0), AxisPosition::relative(1)),
      Change::Attribute{AttributeChange::of_background(ColorAttribute::palette(4))},
      Change::text("onblue"),
      Change::AllAttributes{CellAttributes()},
      at(AxisPosition::end_relative(1), AxisPosition::absolute(5)),
      Change::Attribute{AttributeChange::of_foreground(
          ColorAttribute::true_color_with_palette_fallback({1.0f, 0.5f, 0.0f, 1.0f}, 208))},
      Change::text("tc"),
      Change::AllAttributes{CellAttributes()},
      at(AxisPosition::absolute(0), AxisPosition::absolute(7)),
      Change::text("END"),
  };
}

}  // namespace vantile::test_support
