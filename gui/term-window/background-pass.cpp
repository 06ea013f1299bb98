// The window background: the configured background layers (each in a
// render layer of its own below the text), and when none was drawn one
// rectangle of the palette's background over the whole window, with the
// window's opacity; a single pane's own palette wins over the window's.

#include "gui/background/render-backgrounds.h"
#include "gui/cell-colors/linear-color.h"
#include "gui/term-window/paint-pass.h"

namespace gui::term_window {
namespace {

color::LinearRgba window_background(const PaintInputs& inputs) {
  color::SrgbaTuple background = inputs.palette.background;
  if (inputs.panes.size() == 1 && inputs.panes[0].pane.pane) {
    background = inputs.panes[0].pane.pane->palette().background;
  }
  color::LinearRgba color = cell_colors::to_linear(background);
  color.a *= inputs.window_background_opacity;
  return color;
}

}  // namespace

render::RenderResult<bool> render_backgrounds(const PaintInputs& inputs, PassTargets& targets) {
  if (!inputs.background_layers || inputs.background_layers->empty() || !targets.state) return false;
  // A frame that may draw no pictures leaves the whole background unfilled
  // rather than painting the plain colour in place of the layers.
  if (!targets.frame.images.allowed()) return true;
  const background::BackgroundFrame frame{inputs.background_layers, inputs.pixel_width,
                                          inputs.pixel_height,      inputs.dpi,
                                          inputs.metrics,           inputs.background_top,
                                          window_background(inputs), targets.frame.images.scale()};
  return background::render_backgrounds(frame, *targets.state, targets.next_frame);
}

render::RenderResult<void> paint_background(const PaintInputs& inputs, PassTargets& targets) {
  screen_line::filled_rectangle(targets.layer0, 0, targets.frame, 0, 0,
                                static_cast<float>(inputs.pixel_width),
                                static_cast<float>(inputs.pixel_height), window_background(inputs));
  return {};
}

}  // namespace gui::term_window
