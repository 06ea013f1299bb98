// A tab bar painted without a window.

#include "gui/term-window/offscreen-tab-bar.h"

#include "gui/geometry/placement.h"
#include "gui/layer-options/layer-options.h"
#include "gui/render-metrics/render-metrics-compute.h"

namespace gui::term_window {

// The steps depend on each other: fonts give the metrics, both give the bar height, and the render
// state needs fonts and metrics. Any failure returns its error and discards the half-built bar.
errors::Result<std::unique_ptr<OffscreenTabBar>> OffscreenTabBar::create(
    std::shared_ptr<render::RenderContext> context, std::shared_ptr<const config::Config> config,
    std::uint32_t pixel_width) {
  std::unique_ptr<OffscreenTabBar> b(new OffscreenTabBar(config));
  auto fonts = font::loaded::FontConfiguration::create(layer_options::font_stack_config_from(*config, 1), 96);
  if (!fonts) return std::unexpected(std::move(fonts.error()));
  b->fonts_ = std::make_shared<font::loaded::FontConfiguration>(std::move(*fonts));
  auto metrics = render_metrics::compute_render_metrics(*b->fonts_, *config);
  if (!metrics) return std::unexpected(std::move(metrics.error()));
  b->metrics_ = *metrics;
  auto height = geometry::tab_bar_pixel_height(*config, geometry::title_cell_height_of(*b->fonts_),
                                               static_cast<std::int32_t>(b->metrics_.cell_size.height));
  if (!height) return std::unexpected(std::move(height.error()));
  b->bar_height_ = static_cast<float>(*height);
  auto state = render_state::RenderState::create(std::move(context), b->fonts_, config, b->metrics_,
                                           render_state::kInitialAtlasSide);
  if (!state) return std::unexpected(std::move(state.error()));
  b->state_ = std::move(*state);
  // Built from the glyph cache and sprites of the render state, so it must follow it, and
  // rebuild_atlas() has to make it again.
  b->glyphs_ = std::make_unique<shaping::GlyphCacheSource>(b->state_->glyph_cache(),
                                                           b->state_->util_sprites(), config);
  b->width_ = pixel_width;
  b->height_ = static_cast<std::uint32_t>(*height);
  return b;
}

bool OffscreenTabBar::set_tabs(std::span<const tab_bar::TabInformation> tabs,
                               std::optional<std::size_t> mouse_x) {
  const std::optional<config::TabBarColors> colors;
  const tab_bar::FormatTabTitle no_hook;
  // The floor of 1 keeps the division below off zero. A width of 645 with cells 8 wide gives 80
  // columns, the remainder being dropped.
  const auto cw = std::max<std::int64_t>(metrics_.cell_size.width, 1);
  tab_bar::TabBarInputs inputs{width_ / static_cast<std::size_t>(cw), mouse_x, tabs, {}, colors, *config_,
                               "", "", no_hook, repaint::Clock::now()};
  return view_.set_state(tab_bar::TabBarState::build(inputs));
}

// Repeats whole frames until one fits. A full atlas is rebuilt at the size the error asks for, and
// overflowing layers are grown; both causes draw on the same limited number of attempts. Any other
// error ends the loop at once.
errors::Result<void> OffscreenTabBar::paint() {
  for (int attempt = 0; attempt < render_state::kAtlasRebuildAttempts; ++attempt) {
    auto done = paint_once();
    if (!done) {
      const auto& full = done.error().out_of_texture_space();
      if (!full) return std::unexpected(done.error().error());
      if (auto rebuilt = rebuild_atlas(full->size); !rebuilt) return rebuilt;
      continue;
    }
    // Overflow does not come back as an error from paint_once(), so the layers must be asked after
    // a frame that seemed to succeed. Growth after the last attempt is not followed by a repaint,
    // and the call fails.
    if (!state_->layers().any_overflowed()) return {};
    auto grown = state_->grow_sub_layers();
    if (!grown) return std::unexpected(std::move(grown.error()));
  }
  return errors::fail("the tab bar did not fit its atlas and layers");
}

errors::Result<void> OffscreenTabBar::recreate_atlas() { return rebuild_atlas(std::nullopt); }

errors::Result<void> OffscreenTabBar::rebuild_atlas(std::optional<std::size_t> side) {
  // If this fails, the glyph source, caches and bar stay as they were. After it succeeds they must
  // all be renewed, since they refer to glyphs of the old atlas.
  auto rebuilt = state_->recreate_texture_atlas(fonts_, config_, metrics_, side);
  if (!rebuilt) return std::unexpected(std::move(rebuilt.error()));
  glyphs_ = std::make_unique<shaping::GlyphCacheSource>(state_->glyph_cache(), state_->util_sprites(), config_);
  caches_.shapes_stale();
  view_.drop_fancy();
  return {};
}

render::RenderResult<void> OffscreenTabBar::paint_once() {
  // Emptying the layers first keeps a retry from adding its quads to those of the attempt before.
  state_->layers().reset_quads();
  auto layer = state_->layer_for_zindex(0);
  if (!layer) return std::unexpected(render::RenderError(std::move(layer.error())));
  render::MappedLayer mapped = (*layer)->map_quads();
  // One time is used for the clusters, the colours and the bar, so that everything animated in the
  // frame agrees on the moment.
  const auto now = repaint::Clock::now();
  shaping::ShapeContext shaping{*caches_.shapes, *fonts_, *glyphs_, metrics_, config_->custom_block_glyphs, {}};
  line_clusters::ClusterWindow clusters{*caches_.line_shapes, shaping, *config_, blink_, rapid_blink_,
                                        next_frame_, nullptr, now};
  cell_colors::ColorWindowState colors;
  colors.focused = true;
  colors.cursor_blink = &cursor_blink_;
  colors.next_frame = &next_frame_;
  colors.now = now;
  const screen_line::WindowFrame frame{static_cast<float>(width_), static_cast<float>(height_),
                                       state_->util_sprites().white_block.texture_coords(), {}};
  screen_line::LineWindow lines{clusters, colors, frame, std::nullopt};
  const term::ColorPalette palette = term::ColorPalette::default_palette();
  // Each of these records is built on the ones above it, and they are locals of this call, so
  // nothing may keep hold of them after it returns.
  pane_paint::PanePaintWindow panes{lines, caches_, 1, palette.cursor_fg, palette.cursor_bg};
  TabBarTargets tab_bar{view_, *state_, *glyphs_, *fonts_, *config_, next_frame_, now, pane_captures_mouse, {}};
  PassTargets targets{mapped, frame, panes, &tab_bar};
  PaintInputs in;
  in.pixel_width = width_;
  in.pixel_height = height_;
  in.metrics = metrics_;
  in.palette = palette;
  // The bar is marked as shown whatever the configuration says, with the height worked out in
  // create(). Inputs not set here keep their defaults.
  in.tab_bar.shown = true;
  in.tab_bar.height = bar_height_;
  return paint_pass(in, targets);
}

}  // namespace gui::term_window
