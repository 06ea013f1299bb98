#pragma once

// The tab bar painted without a window: the window's rendering parts
// (fonts, render state with its glyph cache and layers, line caches, the
// tab bar part) gathered for a frame as wide as asked and as tall as the
// bar, for tests and benchmarks. Over a memory render context it measures
// the CPU side of the bar's part of a frame.
//
//   auto bar = OffscreenTabBar::create(context, config, 640);
//   bar->set_tabs(tabs);
//   bar->paint();   // quads into the layers

#include <memory>
#include <optional>
#include <span>

#include "config/schema/config.h"
#include "gui/pane-paint/line-caches.h"
#include "gui/render-state/render-state.h"
#include "gui/shaping/glyph-cache-source.h"
#include "gui/tab-bar/tab-title.h"
#include "gui/term-window/paint-pass.h"

namespace gui::term_window {

class OffscreenTabBar {
 public:
  static errors::Result<std::unique_ptr<OffscreenTabBar>> create(std::shared_ptr<render::RenderContext> context,
                                                                 std::shared_ptr<const config::Config> config,
                                                                 std::uint32_t pixel_width);

  // The bar's state built from `tabs`, with the pointer over column
  // `mouse_x` when given; true when it differs from the one before.
  bool set_tabs(std::span<const tab_bar::TabInformation> tabs, std::optional<std::size_t> mouse_x = std::nullopt);

  // One frame of the paint pass: layers reset, the bar painted; layers
  // that ran out of room grow and the frame is painted again.
  errors::Result<void> paint();

  // A new, empty atlas, as a window makes when the old one is full: the
  // fancy bar, laid out in the old one, goes with it.
  errors::Result<void> recreate_atlas();

  TabBarView& view() { return view_; }
  render_state::RenderState& state() { return *state_; }
  repaint::NextFrameDeadline& next_frame() { return next_frame_; }
  std::uint32_t pixel_width() const { return width_; }
  std::uint32_t pixel_height() const { return height_; }
  // A press that began over a pane holds the mouse.
  bool pane_captures_mouse = false;

 private:
  explicit OffscreenTabBar(std::shared_ptr<const config::Config> config) : config_(config), caches_(*config) {}
  render::RenderResult<void> paint_once();
  // A new atlas of `side` (or the first size), and everything drawn in the old one dropped.
  errors::Result<void> rebuild_atlas(std::optional<std::size_t> side);

  std::shared_ptr<const config::Config> config_;
  std::shared_ptr<font::loaded::FontConfiguration> fonts_;
  std::unique_ptr<render_state::RenderState> state_;
  std::unique_ptr<shaping::GlyphCacheSource> glyphs_;
  render::RenderMetrics metrics_;
  pane_paint::LineCaches caches_;
  TabBarView view_;
  color_ease::ColorEase cursor_blink_, blink_, rapid_blink_;
  repaint::NextFrameDeadline next_frame_;
  float bar_height_ = 0;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
};

}  // namespace gui::term_window
