// A pane painted without a window.

#include "gui/pane-paint/offscreen-painter.h"

#include "gui/render-state/gl-draw.h"
#include "gui/layer-options/layer-options.h"
#include "gui/render-metrics/render-metrics-compute.h"

namespace gui::pane_paint {

// Builds the parts a window would supply (fonts, cell metrics, render state, glyph source, blink
// animations) and paints a single pane with them. `create` must succeed first, since it sets the
// grid and the pixel size that painting and drawing use. `paint` runs `paint_once` until the quads
// fit their layers, and `paint_once` in turn repeats `paint_pane` until the glyphs fit the atlas.
// `draw` then sends what `state_` holds to OpenGL. Line caches and the next-frame deadline live in
// the painter, so they carry over from one frame to the next.
errors::Result<std::unique_ptr<OffscreenPainter>> OffscreenPainter::create(
    std::shared_ptr<render::RenderContext> context, std::shared_ptr<const config::Config> config,
    std::size_t rows, std::size_t cols) {
  std::unique_ptr<OffscreenPainter> p(new OffscreenPainter(config));
  auto fonts = font::loaded::FontConfiguration::create(layer_options::font_stack_config_from(*config, 1), 96);
  if (!fonts) return std::unexpected(std::move(fonts.error()));
  p->fonts_ = std::make_shared<font::loaded::FontConfiguration>(std::move(*fonts));
  auto metrics = render_metrics::compute_render_metrics(*p->fonts_, *config);
  if (!metrics) return std::unexpected(std::move(metrics.error()));
  p->metrics_ = *metrics;
  auto state = render_state::RenderState::create(std::move(context), p->fonts_, config, p->metrics_,
                                           render_state::kInitialAtlasSide);
  if (!state) return std::unexpected(std::move(state.error()));
  p->state_ = std::move(*state);
  // Made after `state_`, because it works on that state's glyph cache and sprites. `paint_once`
  // has to make a new one whenever it recreates the atlas.
  p->glyphs_ = std::make_unique<shaping::GlyphCacheSource>(p->state_->glyph_cache(),
                                                           p->state_->util_sprites(), config);
  // One instant starts the three animations, so they begin in step with each other.
  const auto now = repaint::Clock::now();
  p->cursor_blink_ = color_ease::ColorEase::from_rate(config->cursor_blink_rate, config->cursor_blink_ease_in,
                                                       config->cursor_blink_ease_out, now);
  p->blink_ = color_ease::ColorEase::from_rate(config->text_blink_rate, config->text_blink_ease_in,
                                                config->text_blink_ease_out, now);
  p->rapid_blink_ = color_ease::ColorEase::from_rate(
      config->text_blink_rate_rapid, config->text_blink_rapid_ease_in, config->text_blink_rapid_ease_out, now);
  p->rows_ = rows;
  p->cols_ = cols;
  // The frame is exactly the grid, with no room for padding or bars: 80 columns of 9-pixel cells
  // give 720 pixels.
  p->width_ = static_cast<std::uint32_t>(cols * static_cast<std::size_t>(p->metrics_.cell_size.width));
  p->height_ = static_cast<std::uint32_t>(rows * static_cast<std::size_t>(p->metrics_.cell_size.height));
  return p;
}

// Layer overflow doesn't come back as an error from `paint_once`; it shows in `any_overflowed`
// after a pass that succeeded. The layers are then grown and the whole pane is painted again. An
// error from the pass itself is returned at once, without growing anything. Growth after the last
// attempt is not followed by another pass, so the call fails.
errors::Result<void> OffscreenPainter::paint(const std::shared_ptr<mux::Pane>& pane,
                                             const std::optional<selection::SelectionRange>& selection,
                                             bool focused, mux::SequenceNo selection_seqno,
                                             std::function<void(mux::SequenceNo)> clear_selection) {
  for (int attempt = 0; attempt < render_state::kAtlasRebuildAttempts; ++attempt) {
    auto done = paint_once(pane, selection, focused, selection_seqno, clear_selection);
    if (!done || !state_->layers().any_overflowed()) return done;
    auto grown = state_->grow_sub_layers();
    if (!grown) return std::unexpected(std::move(grown.error()));
  }
  return errors::fail("pane did not fit its layers");
}

errors::Result<void> OffscreenPainter::paint_once(
    const std::shared_ptr<mux::Pane>& pane, const std::optional<selection::SelectionRange>& selection,
    bool focused, mux::SequenceNo selection_seqno,
    const std::function<void(mux::SequenceNo)>& clear_selection) {
  for (int attempt = 0; attempt < render_state::kAtlasRebuildAttempts; ++attempt) {
    // Each attempt starts from empty layers; otherwise the quads of a pass that stopped halfway
    // would stay beneath those of the next.
    state_->layers().reset_quads();
    auto layer = state_->layer_for_zindex(0);
    if (!layer) return std::unexpected(std::move(layer.error()));
    render::MappedLayer mapped = (*layer)->map_quads();

    // Built anew on each attempt, since a rebuilt atlas replaces `*glyphs_` further down.
    shaping::ShapeContext shaping{*caches_.shapes, *fonts_, *glyphs_, metrics_,
                                  config_->custom_block_glyphs, {}};
    const auto now = repaint::Clock::now();
    line_clusters::ClusterWindow clusters{*caches_.line_shapes, shaping,     *config_,
                                          blink_,               rapid_blink_, next_frame_,
                                          nullptr,              now};
    cell_colors::ColorWindowState colors;
    colors.focused = focused;
    colors.cursor_changed_at = now;
    colors.cursor_blink = &cursor_blink_;
    colors.next_frame = &next_frame_;
    colors.now = now;
    screen_line::LineWindow lines{clusters, colors,
                                  {static_cast<float>(width_), static_cast<float>(height_),
                                   state_->util_sprites().white_block.texture_coords(), {}},
                                  std::nullopt};
    // These are the cursor colours `paint_pane` compares with the pane's own to tell whether the
    // pane still has the default ones.
    const term::ColorPalette window_palette = term::ColorPalette::default_palette();
    // The config generation is a constant, as `config_` is set once in the constructor, so this
    // part of the line-quad key doesn't change between frames.
    PanePaintWindow window{lines, caches_, 1, window_palette.cursor_fg, window_palette.cursor_bg};

    mux::PositionedPane positioned;
    positioned.is_active = true;
    positioned.width = cols_;
    positioned.height = rows_;
    positioned.pane = pane;
    // Without a viewport the pane is shown from its physical top. There is no bell, and the
    // placement below leaves the scroll bar off, so background and lines are what gets painted.
    PaneView view{positioned, std::nullopt, selection, false, nullptr, selection_seqno, clear_selection,
                  false, std::nullopt};
    PanePlacement place;
    place.terminal_cols = cols_;
    place.terminal_rows = rows_;

    auto painted = paint_pane(window, view, place, mapped);
    if (painted) return {};
    // New fallback fonts arrived while shaping: shape again with them.
    if (font::loaded::is_clear_shape_cache(painted.error().error())) {
      caches_.shapes_stale();
      continue;
    }
    const auto& full = painted.error().out_of_texture_space();
    // An error that is neither stale shapes nor a full atlas can't be cured by painting again, so
    // it goes to the caller.
    if (!full) return std::unexpected(painted.error().error());
    // The order matters: first the larger atlas, then a glyph source over its cache, then the
    // stale mark on the line caches. Rows cached earlier hold quads that point into the old atlas
    // and must not be replayed over the new one.
    auto rebuilt = state_->recreate_texture_atlas(fonts_, config_, metrics_, full->size);
    if (!rebuilt) return std::unexpected(std::move(rebuilt.error()));
    glyphs_ = std::make_unique<shaping::GlyphCacheSource>(state_->glyph_cache(), state_->util_sprites(),
                                                          config_);
    caches_.shapes_stale();
  }
  return errors::fail("the glyph atlas kept running out of space");
}

// Needs a successful `paint` before it, as it adds no quads of its own. The uniforms carry the
// same pixel size that `paint_once` laid the quads out in.
errors::Result<void> OffscreenPainter::draw() {
  render_state::FrameUniforms uniforms;
  uniforms.pixel_width = static_cast<float>(width_);
  uniforms.pixel_height = static_cast<float>(height_);
  auto drawn = render_state::draw_opengl(*state_, uniforms);
  if (!drawn) return std::unexpected(std::move(drawn.error()));
  return {};
}

}  // namespace gui::pane_paint
