// Font scaling and the layout that follows a new size, dpi or font scale:
// the font-size steps queue their requests and apply them one at a time,
// each once the window confirmed the size the previous one asked for; a
// scale change keeps the rows and columns and resizes the window, unless
// the window cannot change its size (full screen, maximized, a tiling
// window manager), where the rows and columns change instead.

#include "gui/geometry/placement.h"
#include "gui/render/saturating-cast.h"
#include "gui/layer-options/layer-options.h"
#include "gui/term-window/log-targets.h"
#include "gui/render-metrics/render-metrics-compute.h"
#include "gui/render-metrics/window-font-configuration.h"
#include "gui/term-window/term-window.h"
#include "logging/log.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace gui::term_window {

namespace {

// Doubled braces print as single ones in a fmt format string, so 800 by 600 at 96 dpi reads
// `Dimensions { pixel_width: 800, pixel_height: 600, dpi: 96 }`.
std::string dims_text(const window::Dimensions& d) {
  return fmt::format("Dimensions {{ pixel_width: {}, pixel_height: {}, dpi: {} }}", d.pixel_width,
                     d.pixel_height, d.dpi);
}

}  // namespace

// With no size request pending, the drain takes this very change and applies it before the call
// returns. Otherwise the change stays queued until size_request_completed() drains again.
void TermWindow::increase_font_size() {
  resizes_.scale_changes.push(lifecycle::ScaleChange::increase());
  drain_scale_changes();
}

void TermWindow::decrease_font_size() {
  resizes_.scale_changes.push(lifecycle::ScaleChange::decrease());
  drain_scale_changes();
}

void TermWindow::reset_font_size() {
  resizes_.scale_changes.push(lifecycle::ScaleChange::reset());
  drain_scale_changes();
}

void TermWindow::drain_scale_changes() {
  while (auto change = resizes_.next_scale_change()) {
    // Without a window the changes are still taken off the queue, but dropped, so the loop ends
    // and none of them is applied later.
    if (!window_) continue;
    // The target is worked out from the scale in force now, not from the one at the time of the
    // key press, so two queued increases build on each other.
    adjust_font_scale(change->target(fonts_->get_font_scale()));
  }
}

// Both ways start from the current pixel size. Either the window is resized around the same cells,
// or the pixels stay and the cells are refitted to the new font.
void TermWindow::adjust_font_scale(double scale) {
  const bool follows = lifecycle::window_follows_font(
      config_->adjust_window_size_when_changing_font_size, connection_name_,
      config_->tiling_desktop_environments);
  if (follows && !lifecycle::size_is_fixed(window_state_)) {
    scaling_changed(geometry_.dimensions, scale);
  } else {
    apply_scale_change(geometry_.dimensions, scale);
    // Passing no cells makes the layout fit rows and columns into the unchanged pixel size. It
    // must follow the scale change, whose metrics it reads.
    apply_dimensions(geometry_.dimensions, std::nullopt);
  }
}

// Reached from a font step, with the same dimensions and a new scale, and from resize(), with new
// dimensions and the current scale. The decision compares both pairs to tell which of them moved.
void TermWindow::scaling_changed(const window::Dimensions& dimensions, double scale) {
  const auto d =
      lifecycle::decide_scaling(geometry_.dimensions, dimensions, fonts_->get_font_scale(), scale);
  logging::trace(kResizeLogTarget,
                 "dpi_changed={}, font_scale_changed={} scale_changed={} simple_dpi_change={}",
                 d.dpi_changed, d.font_scale_changed, d.scale_changed(), d.simple_dpi_change);
  const lifecycle::RowsAndCols cells{geometry_.terminal_size.rows, geometry_.terminal_size.cols};
  if (d.scale_changed()) apply_scale_change(dimensions, scale);
  // Left empty, this lets the rows and columns follow the pixel size. Filled, it holds the grid
  // and lets the window size follow.
  std::optional<lifecycle::RowsAndCols> keep;
  if (d.keep_cells()) keep = cells;
  logging::trace(kResizeLogTarget,
                 "scaling_changed, follow with applying dimensions. scale_changed_cells={}",
                 keep ? fmt::format("Some(RowsAndCols {{ rows: {}, cols: {} }})", keep->rows, keep->cols)
                      : std::string("None"));
  apply_dimensions(dimensions, keep);
}

// Brings fonts, cell metrics, glyph atlas and cached shapes to the new dpi and scale together.
// Window size and terminal grid are left alone, so callers go on to apply_dimensions().
void TermWindow::apply_scale_change(const window::Dimensions& dimensions, double scale) {
  const double font_height =
      lifecycle::font_height_for(static_cast<double>(dimensions.dpi), config_->font_size, scale);
  if (!lifecycle::font_height_acceptable(font_height)) {
    logging::warn(kResizeLogTarget,
                  "refusing to go to an unreasonably small font scale {}\n"
                  "                       font_scale={} would yield font_height {}",
                  dims_text(dimensions), scale, font_height);
    // Nothing has been touched yet, so a refused scale leaves the old font whole, and the caller
    // lays out with the old metrics.
    return;
  }
  const auto dpi = render::saturating_cast<std::uint32_t>(static_cast<double>(dimensions.dpi));
  // The fonts must change first because the metrics are measured from them. The returned old pair
  // is kept for undoing this.
  const auto [old_dpi, old_scale] = fonts_->change_scaling(dpi, scale);
  if (auto metrics = render_metrics::compute_render_metrics(*fonts_, *config_); !metrics) {
    logging::error(kResizeLogTarget, "{} while attempting to scale font to {} with {}",
                   metrics.error().to_string(), scale, dims_text(dimensions));
    // geometry_ has not taken the new metrics or dpi at this point, so putting the fonts back
    // makes the two agree again.
    fonts_->change_scaling(old_dpi, old_scale);
  } else {
    geometry_.metrics = *metrics;
    geometry_.dpi = dpi;
  }
  if (frame_.state && frame_.gl) {
    // Another window's context may be current: the atlas belongs to ours.
    frame_.gl->backend().make_current();
    auto rebuilt = frame_.state->recreate_texture_atlas(fonts_, config_.config, geometry_.metrics,
                                                        std::nullopt);
    if (!rebuilt) {
      logging::error(kResizeLogTarget, "recreate_texture_atlas: {}", rebuilt.error().to_string());
    } else {
      // The glyph source is built on the state's glyph cache and sprites, so it is remade once the
      // atlas has been. If the rebuild fails, the previous source stays.
      frame_.glyphs = std::make_unique<shaping::GlyphCacheSource>(
          frame_.state->glyph_cache(), frame_.state->util_sprites(), config_.config);
    }
  }
  frame_.drop_shapes();
  tab_bar_.drop_fancy();
}

// A hidden bar takes no height, and neither does one whose height cannot be computed.
std::uint64_t TermWindow::tab_bar_pixel_height() {
  if (!tab_bar_.shown) return 0;
  auto height = geometry::tab_bar_pixel_height(*config_, geometry::title_cell_height_of(*fonts_),
                                               static_cast<std::int32_t>(geometry_.metrics.cell_size.height));
  return height ? render::saturating_cast<std::uint64_t>(*height) : 0;
}

// Lays the window out for a pixel size and hands the result to tabs and overlays. With `cells` the
// grid is kept and the window may be asked for another size; without, the grid is whatever fits
// `dimensions`.
void TermWindow::apply_dimensions(const window::Dimensions& dimensions,
                                  std::optional<lifecycle::RowsAndCols> cells) {
  logging::trace(kResizeLogTarget, "apply_dimensions {} scale_changed_cells {}. window_state {}",
                 dims_text(dimensions), cells ? fmt::format("{}x{}", cells->cols, cells->rows) : "None",
                 window_state_.debug_text());
  // Copied because geometry_ is overwritten below, while the check at the end needs the size the
  // window had on entry.
  const window::Dimensions before = geometry_.dimensions;
  ++frame_.quad_generation;
  if (cells && lifecycle::size_is_fixed(window_state_)) {
    logging::warn(kResizeLogTarget, "cannot resize window to match {} because window_state is {}",
                  dims_text(dimensions), window_state_.debug_text());
    // From here on this is a plain refit: the size request at the end needs `cells`, so a fixed
    // window is never asked to change.
    cells.reset();
  }
  const lifecycle::WindowLayout layout = lifecycle::compute_window_layout(
      {*config_, geometry_.metrics, dimensions, cells, geometry_.terminal_size, tab_bar_pixel_height()});
  geometry_ = layout.geometry;
  if (!layout.request_size) geometry_.dimensions = dimensions;
  const mux::TerminalSize& size = geometry_.terminal_size;
  logging::trace(kResizeLogTarget, "apply_dimensions computed size {}, dims {}", size.debug_string(),
                 dims_text(geometry_.dimensions));

  // A terminal of no rows or columns is not handed on: nothing divides by 0.
  if (size.rows > 0 && size.cols > 0) {
    auto mux = mux::Mux::try_get();
    std::vector<std::shared_ptr<mux::Tab>> tabs;
    if (mux) {
      if (auto window = mux->get_window(mux_window_id_)) tabs = (*window)->tabs();
    }
    // Tabs go first, since the pane overlays below read their size from the panes as these stand
    // after the tab resize.
    for (const auto& tab : tabs) tab->resize(size);
    for (mux::TabId id : views_.tab_ids()) {
      const TabState* state = views_.find_tab(id);
      // An overlay over a tab covers the whole tab and takes the full terminal size.
      if (state && state->overlay && state->overlay->pane) (void)state->overlay->pane->resize(size);
    }
    for (mux::PaneId id : views_.pane_ids()) {
      const PaneState* state = views_.find_pane(id);
      if (!state || !state->overlay || !state->overlay->pane) continue;
      auto pane = mux ? mux->get_pane(id) : nullptr;
      if (!pane) continue;
      // An overlay over a pane takes that pane's own grid, with pixels scaled from the window's
      // cell. With 800 pixels over 80 columns a cell is 10 wide, so a 40-column pane gives its
      // overlay 400.
      const auto dims = pane->get_dimensions();
      mux::TerminalSize o;
      o.rows = dims.viewport_rows;
      o.cols = dims.cols;
      o.pixel_width = o.cols * (size.pixel_width / size.cols);
      o.pixel_height = o.rows * (size.pixel_height / size.rows);
      o.dpi = size.dpi;
      (void)state->overlay->pane->resize(o);
    }
  }
  tab_bar_.drop_fancy();
  update_title();
  if (window_) {
    window_->set_resize_increments(
        lifecycle::resize_increments(config_->use_resize_increments, geometry_));
  }
  // A request equal to the size on entry is not sent, as the window already has it.
  if (cells && layout.request_size && !(*layout.request_size == before)) {
    logging::trace(kResizeLogTarget, "scale changed so resize from {} to {} {} (event called with {})",
                   dims_text(before), dims_text(*layout.request_size),
                   fmt::format("{}x{}", cells->cols, cells->rows), dims_text(dimensions));
    // The requested size is recorded before the window answers. When it then reports exactly this
    // size in the same state, resize() sees no change and returns early.
    geometry_.dimensions = *layout.request_size;
    set_inner_size(layout.request_size->pixel_width, layout.request_size->pixel_height);
  }
  invalidate();
}

}  // namespace gui::term_window

namespace gui::term_window {

// Sizes the window for a grid at font scale 1.0, whatever the current scale. Both early error
// returns come before the window's own fonts or geometry are touched.
errors::Result<void> TermWindow::set_window_size(std::size_t rows, std::size_t cols) {
  // The cell size at scale 1.0, from fonts of our own: the window keeps its.
  // A missing font is told where the window's fonts tell it, once.
  auto fonts = font::loaded::FontConfiguration::create(
      layer_options::font_stack_config_from(*config_, config_.generation), geometry_.dpi,
      render_metrics::config_error_sink());
  if (!fonts) return std::unexpected(std::move(fonts.error()));
  auto metrics = render_metrics::compute_render_metrics(*fonts, *config_);
  if (!metrics) return std::unexpected(std::move(metrics.error()));
  const bool bar = config_->enable_tab_bar && !config_->hide_tab_bar_if_only_one_tab;
  const std::uint64_t tab_bar = bar ? tab_bar_pixel_height() : 0;
  mux::TerminalSize basis;
  basis.pixel_width = geometry_.dimensions.pixel_width;
  basis.pixel_height = geometry_.dimensions.pixel_height;
  const geometry::Padding p = geometry::compute_padding(*config_, *metrics, geometry_.dpi, basis);
  const auto cw = static_cast<std::size_t>(metrics->cell_size.width);
  const auto ch = static_cast<std::size_t>(metrics->cell_size.height);
  // With padding of 4 on each side, no tab bar and cells of 10 by 20, a grid of 24 rows and 80
  // columns gives 808 by 488 pixels.
  const window::Dimensions dims{p.left + p.right + cols * cw, tab_bar + p.top + p.bottom + rows * ch,
                                geometry_.dimensions.dpi};
  const window::Dimensions before = geometry_.dimensions;
  // The window's own fonts go to scale 1.0 before the layout, so that its metrics match the cell
  // size `dims` was computed from.
  apply_scale_change(dims, 1.0);
  apply_dimensions(dims, lifecycle::RowsAndCols{rows, cols});
  // The layout took the new size as the window's: the window is asked for
  // it. One that cannot take it (a tile) answers with the size it kept,
  // and the panes get what fits that.
  if (!(dims == before)) set_inner_size(dims.pixel_width, dims.pixel_height);
  return {};
}

errors::Result<void> TermWindow::reset_font_and_window_size() {
  return set_window_size(config_->initial_rows, config_->initial_cols);
}

}  // namespace gui::term_window
