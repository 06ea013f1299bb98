// The dividers between the panes of a split tab: a line of the underline's
// thickness through the middle of the divider cell, in the palette's split
// colour, above the text.

#include "gui/cell-colors/linear-color.h"
#include "gui/term-window/paint-pass.h"

namespace gui::term_window {

render::RenderResult<void> paint_splits(const PaintInputs& inputs, PassTargets& targets) {
  const float cw = static_cast<float>(inputs.metrics.cell_size.width);
  const float ch = static_cast<float>(inputs.metrics.cell_size.height);
  const float thickness = static_cast<float>(inputs.metrics.underline_height);
  const color::LinearRgba color = cell_colors::to_linear(inputs.palette.split);
  for (const mux::PositionedSplit& split : inputs.splits) {
    const float x = static_cast<float>(split.left) * cw + inputs.padding_left;
    const float y = static_cast<float>(split.top) * ch + inputs.origin_y;
    const float size = static_cast<float>(split.size + 1);
    if (split.direction == mux::SplitDirection::Horizontal) {
      screen_line::filled_rectangle(targets.layer0, 2, targets.frame, x + cw / 2, y - ch / 2,
                                    thickness, size * ch, color);
    } else {
      screen_line::filled_rectangle(targets.layer0, 2, targets.frame, x - cw / 2, y + ch / 2,
                                    size * cw, thickness, color);
    }
  }
  return {};
}

}  // namespace gui::term_window
