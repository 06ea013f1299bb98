#pragma once

// One pane painted without a window: the window's rendering parts (fonts,
// render state with its glyph cache and layers, line caches, animations)
// gathered for a single full-window pane, for tests, goldens and
// benchmarks. Over a memory render context it measures the CPU side; over
// an OpenGL context `draw` puts the frame into the current framebuffer.
//
//   auto painter = OffscreenPainter::create(context, config, 24, 80);
//   painter->paint(pane);      // quads into the layers
//   painter->draw();           // OpenGL only

#include <memory>

#include "config/schema/config.h"
#include "gui/pane-paint/paint-pane.h"
#include "gui/render-state/render-state.h"
#include "gui/shaping/glyph-cache-source.h"

namespace gui::pane_paint {

class OffscreenPainter {
 public:
  static errors::Result<std::unique_ptr<OffscreenPainter>> create(
      std::shared_ptr<render::RenderContext> context, std::shared_ptr<const config::Config> config,
      std::size_t rows, std::size_t cols);

  // One frame of the pane: layers reset, background and lines painted. A
  // full atlas is rebuilt larger and the frame painted again.
  errors::Result<void> paint(const std::shared_ptr<mux::Pane>& pane,
                             const std::optional<selection::SelectionRange>& selection = {},
                             bool focused = true, mux::SequenceNo selection_seqno = 0,
                             std::function<void(mux::SequenceNo)> clear_selection = {});
  // Draws the painted layers into the current OpenGL framebuffer.
  errors::Result<void> draw();

  std::uint32_t pixel_width() const { return width_; }
  std::uint32_t pixel_height() const { return height_; }
  render_state::RenderState& state() { return *state_; }
  LineCaches& caches() { return caches_; }
  font::loaded::FontConfiguration& fonts() { return *fonts_; }

 private:
  OffscreenPainter(std::shared_ptr<const config::Config> config) : config_(config), caches_(*config) {}

  errors::Result<void> paint_once(const std::shared_ptr<mux::Pane>& pane,
                                  const std::optional<selection::SelectionRange>& selection,
                                  bool focused, mux::SequenceNo selection_seqno,
                                  const std::function<void(mux::SequenceNo)>& clear_selection);

  std::shared_ptr<const config::Config> config_;
  std::shared_ptr<font::loaded::FontConfiguration> fonts_;
  std::unique_ptr<render_state::RenderState> state_;
  std::unique_ptr<shaping::GlyphCacheSource> glyphs_;
  render::RenderMetrics metrics_;
  LineCaches caches_;
  color_ease::ColorEase cursor_blink_, blink_, rapid_blink_;
  repaint::NextFrameDeadline next_frame_;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::size_t rows_ = 0;
  std::size_t cols_ = 0;
};

}  // namespace gui::pane_paint
