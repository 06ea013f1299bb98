#pragma once

// One paint pass: the window's state turned into quads, in a fixed order of
// passes, each in its own file, each reading only what `PaintInputs` hands
// it: the window background, every pane of the active tab, the split
// dividers, the window border. The first failing pass ends the pass with
// its error under the pass's context text.
//
// Panes are drawn by a `PanePainter`; the frame road gives it the renderer,
// the glyphs and the pane's origin.

#include <functional>
#include <optional>
#include <vector>

#include "errors/error.h"
#include "gui/render/render-metrics.h"
#include "gui/term-window/cell-glyphs.h"
#include "gui/term-window/frame-renderer.h"
#include "mux/pane/pane.h"
#include "mux/tab/split-types.h"
#include "term/terminal/color-palette.h"

namespace gui::term_window {

// Rgba of a palette colour, as drawn.
Rgba to_rgba(const color::SrgbaTuple& color, float alpha_scale = 1.0f);

struct PaneToPaint {
  mux::PositionedPane pane;
  std::optional<mux::StableRowIndex> viewport;
};

struct PaintInputs {
  std::uint32_t pixel_width = 0;
  std::uint32_t pixel_height = 0;
  render::RenderMetrics metrics;
  // The top-left corner of the pane area: padding, border, tab bar above.
  float origin_x = 0;
  float origin_y = 0;
  term::ColorPalette palette;
  float window_background_opacity = 1.0f;
  bool focused = false;
  std::vector<PaneToPaint> panes;
  std::vector<mux::PositionedSplit> splits;
};

struct PaneContext {
  FrameRenderer& renderer;
  CellGlyphs& glyphs;
  const PaintInputs& inputs;
};

class PanePainter {
 public:
  virtual ~PanePainter() = default;
  virtual errors::Result<void> paint_pane(const PaneToPaint& pane, PaneContext& context) = 0;
};

// The cells of a pane's visible lines with their colours, and its cursor.
std::unique_ptr<PanePainter> make_cell_pane_painter();

errors::Result<void> paint_background(const PaintInputs& inputs, FrameRenderer& renderer);
errors::Result<void> paint_panes(const PaintInputs& inputs, PanePainter& painter,
                                 PaneContext& context);
errors::Result<void> paint_splits(const PaintInputs& inputs, FrameRenderer& renderer);

// The passes in order.
errors::Result<void> paint_pass(const PaintInputs& inputs, FrameRenderer& renderer,
                                CellGlyphs& glyphs, PanePainter& painter);

}  // namespace gui::term_window
