// Painting a frame: the inputs of the passes are gathered from the window's
// parts and the multiplexer, the pass runs until it fits the glyph atlas,
// and the frame is presented. The atlas is emptied on the first shortage of
// a frame and doubled on each later one, a few times at most: a glyph that
// does not fit the largest atlas leaves the frame drawn without it rather
// than looping.

#include "gui/term-window/log-targets.h"
#include "gui/term-window/term-window.h"
#include "logging/log.h"
#include "metrics/recorder.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace gui::term_window {

namespace {

constexpr int kMaxPassAttempts = 6;
constexpr std::size_t kLargestAtlas = 8192;

}  // namespace

PaintInputs TermWindow::paint_inputs() {
  PaintInputs in;
  in.pixel_width = static_cast<std::uint32_t>(geometry_.dimensions.pixel_width);
  in.pixel_height = static_cast<std::uint32_t>(geometry_.dimensions.pixel_height);
  in.metrics = geometry_.metrics;
  in.origin_x = static_cast<float>(geometry_.padding.left);
  in.origin_y = static_cast<float>(geometry_.padding.top + geometry_.tab_bar_height);
  in.palette = term::ColorPalette::default_palette();
  in.window_background_opacity = config_->window_background_opacity;
  in.focused = focused_.has_value();
  auto mux = mux::Mux::try_get();
  if (!mux) return in;
  auto tab = mux->get_active_tab_for_window(mux_window_id_);
  if (!tab) return in;
  const TabState* tab_state = views_.find_tab(tab->tab_id());
  if (tab_state && tab_state->overlay) {
    // A whole-tab overlay is one pane over the whole tab.
    const auto size = tab->get_size();
    mux::PositionedPane p;
    p.is_active = true;
    p.width = size.cols;
    p.height = size.rows;
    p.pane = tab_state->overlay->pane;
    in.panes.push_back({p, std::nullopt});
    return in;
  }
  for (mux::PositionedPane& p : tab->iter_panes()) {
    if (!p.pane) continue;
    const mux::PaneId id = p.pane->pane_id();
    PaneState& state = views_.pane(id);
    std::optional<mux::StableRowIndex> viewport = state.viewport;
    if (state.overlay) {
      p.pane = state.overlay->pane;
      viewport.reset();
    }
    in.panes.push_back({std::move(p), viewport});
  }
  in.splits = tab->iter_splits();
  return in;
}

void TermWindow::paint_frame(window::egl::GlFrame& frame) {
  const auto start = std::chrono::steady_clock::now();
  frame_.stats.frame_started(start);
  const PaintInputs inputs = paint_inputs();
  for (int attempt = 0; attempt < kMaxPassAttempts; ++attempt) {
    auto pass = paint_pass(inputs, *frame_.renderer, *frame_.glyphs, *frame_.painter);
    if (pass) break;
    const errors::Error& error = pass.error();
    if (is_atlas_full(error)) {
      const std::size_t side = attempt == 0 ? frame_.atlas_side : frame_.atlas_side * 2;
      if (side > kLargestAtlas) {
        logging::error(kPaintLogTarget, "Failed to resize texture: the atlas is at its largest");
        break;
      }
      logging::trace(kPaintLogTarget, "{}", attempt == 0 ? std::string("recreate_texture_atlas")
                                                         : fmt::format("grow texture atlas to {}", side));
      if (auto reset = frame_.renderer->reset_atlas(side); !reset) {
        logging::error(kPaintLogTarget, "Failed to {} texture: {}",
                       attempt == 0 ? "clear" : "resize", reset.error().to_string());
        break;
      }
      frame_.atlas_side = side;
      frame_.glyphs->clear();
      continue;
    }
    if (font::loaded::is_clear_shape_cache(error)) {
      ++shape_generation_;
      frame_.glyphs->clear();
      continue;
    }
    logging::error(kPaintLogTarget, "paint_pass failed: {}", error.to_string());
    break;
  }
  if (auto drawn = frame_.renderer->draw(frame); !drawn) {
    logging::debug(kPaintLogTarget, "draw: {}", drawn.error().to_string());
  }
  frame_.stats.last_frame_duration = std::chrono::steady_clock::now() - start;
  metrics::record_histogram("gui.paint.impl",
                            std::chrono::duration<double>(frame_.stats.last_frame_duration).count());
  metrics::record_histogram("gui.paint.impl.rate", 1.0);
}

bool TermWindow::paint_opengl() {
  if (!frame_.gl || !frame_.renderer || !window_) return false;
  window::egl::GlFrame frame = frame_.gl->begin_frame();
  paint_frame(frame);
  auto presented = window_->finish_frame(frame);
  if (!presented) {
    if (presented.error().root_message().find("lost") != std::string::npos) {
      logging::error(kTermWindowLogTarget, "opengl context was lost; should reinit");
      window_->close();
    }
    return false;
  }
  return true;
}

}  // namespace gui::term_window
