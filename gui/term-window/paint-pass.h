#pragma once

// One paint pass: the window's state turned into quads of its render state,
// in a fixed order of passes, each in its own file, each reading only what
// `PaintInputs` hands it: the window background, every pane of the active
// tab (painted line by line by pane painting), the split dividers. The
// first failing pass ends the pass with its error under the pass's context
// text; a full glyph atlas stays recognisable at the error's root.

#include <optional>
#include <vector>

#include "gui/background/background-layers.h"
#include "gui/pane-paint/paint-pane.h"
#include "gui/render/quad-allocator.h"
#include "gui/render/render-error.h"
#include "gui/render/render-metrics.h"
#include "gui/render/render-state.h"
#include "gui/repaint/next-frame.h"
#include "gui/screen-line/filled-rectangle.h"
#include "mux/pane/pane.h"
#include "mux/tab/split-types.h"
#include "term/terminal/color-palette.h"

namespace gui::term_window {

struct PaneToPaint {
  mux::PositionedPane pane;
  std::optional<mux::StableRowIndex> viewport;
};

struct PaintInputs {
  std::uint32_t pixel_width = 0;
  std::uint32_t pixel_height = 0;
  render::RenderMetrics metrics;
  float padding_left = 0;
  float padding_top = 0;
  // The top of the first row of cells: padding and tab bar above it.
  float origin_y = 0;
  mux::TerminalSize terminal_size;
  term::ColorPalette palette;
  float window_background_opacity = 1.0f;
  std::vector<PaneToPaint> panes;
  std::vector<mux::PositionedSplit> splits;
  // Drawn below everything else, each in a render layer of its own.
  const std::vector<background::LoadedBackgroundLayer>* background_layers = nullptr;
  float dpi = 96;
  // The stable row at the top of the active pane's view (Scroll, Parallax).
  float background_top = 0;
};

// What the passes draw with: layer 0's quads and the window's line painting.
struct PassTargets {
  render::QuadAllocator& layer0;
  screen_line::WindowFrame frame;
  pane_paint::PanePaintWindow& panes;
  // The background layers' render layers, image cache and animation deadline.
  render::RenderState* state = nullptr;
  repaint::NextFrameDeadline* next_frame = nullptr;
};

// The background layers from z-index -127 up; whether any was drawn.
render::RenderResult<bool> render_backgrounds(const PaintInputs& inputs, PassTargets& targets);
render::RenderResult<void> paint_background(const PaintInputs& inputs, PassTargets& targets);
render::RenderResult<void> paint_panes(const PaintInputs& inputs, PassTargets& targets);
render::RenderResult<void> paint_splits(const PaintInputs& inputs, PassTargets& targets);

// The passes in order.
render::RenderResult<void> paint_pass(const PaintInputs& inputs, PassTargets& targets);

}  // namespace gui::term_window
