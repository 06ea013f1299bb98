#pragma once

// The paint pass's first step: every loaded background layer drawn into a
// render layer of its own, from z-index -127 upwards, as textured quads of
// its image's frame due now. A layer whose image still decodes is skipped
// for this frame and uses no z-index; its next frame time, like that of an
// animated image, lowers the window's next-frame deadline.

#include <cstdint>
#include <optional>
#include <vector>

#include "color/linear-rgba.h"
#include "gui/background/background-layers.h"
#include "gui/render/render-error.h"
#include "gui/render/render-metrics.h"
#include "gui/render-state/render-state.h"
#include "gui/repaint/next-frame.h"

namespace gui::background {

struct BackgroundFrame {
  const std::vector<LoadedBackgroundLayer>* layers = nullptr;
  std::uint32_t pixel_width = 0;
  std::uint32_t pixel_height = 0;
  float dpi = 96;
  render::RenderMetrics metrics;
  // The stable row at the top of the active pane's view.
  float top = 0;
  // The window's background colour (linear, with the window's opacity):
  // the tint of every layer, its alpha scaled by the layer's opacity.
  color::LinearRgba background;
  // The factor the frame shrinks pictures by (none at full size).
  std::optional<std::size_t> image_scale;
};

// Whether any layer was drawn.
render::RenderResult<bool> render_backgrounds(const BackgroundFrame& frame, render_state::RenderState& state,
                                              repaint::NextFrameDeadline* next_frame);

}  // namespace gui::background
