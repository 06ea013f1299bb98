#include "gui/term-window/paint-pass.h"

namespace gui::term_window {

Rgba to_rgba(const color::SrgbaTuple& color, float alpha_scale) {
  return Rgba{color.r, color.g, color.b, color.a * alpha_scale};
}

errors::Result<void> paint_pass(const PaintInputs& inputs, FrameRenderer& renderer,
                                CellGlyphs& glyphs, PanePainter& painter) {
  renderer.begin(inputs.pixel_width, inputs.pixel_height);
  if (auto ok = paint_background(inputs, renderer); !ok) {
    return std::unexpected(std::move(ok.error()).add_context("filled_rectangle for window background"));
  }
  PaneContext context{renderer, glyphs, inputs};
  if (auto ok = paint_panes(inputs, painter, context); !ok) {
    return std::unexpected(std::move(ok.error()).add_context("paint_pane"));
  }
  if (auto ok = paint_splits(inputs, renderer); !ok) {
    return std::unexpected(std::move(ok.error()).add_context("paint_split"));
  }
  return {};
}

}  // namespace gui::term_window
