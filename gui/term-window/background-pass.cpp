// The window background: one rectangle of the palette's background over the
// whole window, with the window's opacity; a single pane's own palette wins
// over the window's.

#include "gui/cell-colors/linear-color.h"
#include "gui/term-window/paint-pass.h"

namespace gui::term_window {

render::RenderResult<void> paint_background(const PaintInputs& inputs, PassTargets& targets) {
  color::SrgbaTuple background = inputs.palette.background;
  if (inputs.panes.size() == 1 && inputs.panes[0].pane.pane) {
    background = inputs.panes[0].pane.pane->palette().background;
  }
  color::LinearRgba color = cell_colors::to_linear(background);
  color.a *= inputs.window_background_opacity;
  screen_line::filled_rectangle(targets.layer0, 0, targets.frame, 0, 0,
                                static_cast<float>(inputs.pixel_width),
                                static_cast<float>(inputs.pixel_height), color);
  return {};
}

}  // namespace gui::term_window
