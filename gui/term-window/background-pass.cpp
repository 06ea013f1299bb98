// The window background: one rectangle of the palette's background over the
// whole window, with the window's opacity.

#include "gui/term-window/paint-pass.h"

namespace gui::term_window {

errors::Result<void> paint_background(const PaintInputs& inputs, FrameRenderer& renderer) {
  // A single pane's own palette wins over the window's.
  color::SrgbaTuple background = inputs.palette.background;
  if (inputs.panes.size() == 1 && inputs.panes[0].pane.pane) {
    background = inputs.panes[0].pane.pane->palette().background;
  }
  renderer.filled_rectangle(0,
                            {0, 0, static_cast<float>(inputs.pixel_width),
                             static_cast<float>(inputs.pixel_height)},
                            to_rgba(background, inputs.window_background_opacity));
  return {};
}

}  // namespace gui::term_window
