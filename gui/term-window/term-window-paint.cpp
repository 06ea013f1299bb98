// Painting a frame: the inputs of the passes are gathered from the window's
// parts and the multiplexer, the pass runs until it fits (a full glyph atlas
// is rebuilt, larger when the shortage asks for it; new fallback fonts drop
// the shaped text; overflowing layers grow), a bounded number of times, and
// the layers are drawn and presented.

#include <chrono>

#include "dynamic-value/debug-text.h"
#include "executor/schedule/spawn.h"
#include "gui/overlay-host/overlay-host.h"
#include "gui/painted-modal/painted-modal.h"
#include "gui/render-state/gl-draw.h"
#include "gui/render-state/gl-warm-up.h"
#include "gui/term-window/log-targets.h"
#include "gui/term-window/own-work.h"
#include "gui/term-window/term-window.h"
#include "logging/log.h"
#include "metrics/recorder.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "window/common/gui-timers.h"

namespace gui::term_window {

namespace {

executor::Task<void> repaint_later(window::NativeWindow window, repaint::Instant due,
                                   std::function<void(TermWindow&)> fire) {
  co_await window::gui_sleep(due - repaint::Clock::now());
  window.notify(own_work(std::move(fire)));
}

}  // namespace

void TermWindow::schedule_animation_repaint(repaint::Instant due) {
  if (!window_) return;
  if (frame_.wake_at && *frame_.wake_at <= due) return;
  frame_.wake_at = due;
  executor::spawn(repaint_later(*window_, due, [due](TermWindow& w) {
    if (w.frame_.wake_at == due) w.frame_.wake_at.reset();
    w.invalidate();
  })).detach();
}

void TermWindow::schedule_partial_frames_warm_up() {
  if (frame_.partial_frames_warm_up_asked || !window_ || !frame_.state ||
      !frame_.state->presents_pixels()) {
    return;
  }
  frame_.partial_frames_warm_up_asked = true;
  // Not in the first frame's wake: a frame of the shell's first output, or
  // of a new size, drawn whole, would wait behind it. The first key comes
  // later than this.
  constexpr auto kAfterFirstFrame = std::chrono::milliseconds(150);
  executor::spawn(repaint_later(*window_, repaint::Clock::now() + kAfterFirstFrame,
                                [](TermWindow& w) {
                                  if (!w.frame_.gl || !w.frame_.state) return;
                                  w.frame_.gl->backend().make_current();
                                  render_state::warm_up_partial_frames(*w.frame_.state);
                                }))
      .detach();
}

background::WindowPixels TermWindow::background_window() const {
  return {static_cast<float>(geometry_.dimensions.pixel_width),
          static_cast<float>(geometry_.dimensions.pixel_height), static_cast<float>(geometry_.dpi)};
}

background::CellPixels TermWindow::background_cell() const {
  return {static_cast<float>(geometry_.metrics.cell_size.width),
          static_cast<float>(geometry_.metrics.cell_size.height)};
}

void TermWindow::place_text_cursor(const mux::PositionedPane& pane, const PaintInputs& in) {
  if (!window_) return;
  const mux::StableCursorPosition cursor = pane.pane->get_cursor_position();
  const mux::RenderableDimensions dims = pane.pane->get_dimensions();
  const auto cw = static_cast<std::int64_t>(in.metrics.cell_size.width);
  const auto ch = static_cast<std::int64_t>(in.metrics.cell_size.height);
  const auto column = static_cast<std::int64_t>(cursor.x + pane.left);
  // A cursor above the pane's top counts as its first row.
  const std::int64_t row =
      std::max<std::int64_t>(cursor.y - dims.physical_top + static_cast<std::int64_t>(pane.top), 0);
  const window::bitmaps::PixelRect rect{column * cw + static_cast<std::int64_t>(in.padding_left),
                                        row * ch + static_cast<std::int64_t>(in.origin_y), cw, ch};
  // The input method's window follows the cursor; unchanged, nothing is sent.
  if (input_.text_cursor_rect == rect) return;
  input_.text_cursor_rect = rect;
  window_->set_text_cursor_position(rect);
}

PaintInputs TermWindow::paint_inputs() {
  PaintInputs in;
  in.background_layers = &frame_.background_layers;
  in.dpi = static_cast<float>(geometry_.dpi);
  in.pixel_width = static_cast<std::uint32_t>(geometry_.dimensions.pixel_width);
  in.pixel_height = static_cast<std::uint32_t>(geometry_.dimensions.pixel_height);
  in.metrics = geometry_.metrics;
  in.border = os_border();
  in.window_frame = &config_->window_frame;
  const auto [content_left, content_top] = padding_left_top();
  in.padding_left = content_left + static_cast<float>(in.border.left);
  in.padding_top = content_top;
  const auto bar = static_cast<float>(tab_bar_.shown ? geometry_.tab_bar_height : 0);
  in.top_bar_height = config_->tab_bar_at_bottom ? 0 : bar;
  in.bottom_bar_height = config_->tab_bar_at_bottom ? bar : 0;
  in.origin_y = static_cast<float>(in.border.top) + in.padding_top + in.top_bar_height;
  in.show_scroll_bar = config_->enable_scroll_bar;
  in.tab_bar.shown = tab_bar_.shown;
  in.tab_bar.border = in.border;
  in.tab_bar.height = static_cast<float>(geometry_.tab_bar_height);
  in.tab_bar.dpi = static_cast<float>(geometry_.dpi);
  in.tab_bar.focused = focus_.focused();
  in.tab_bar.window_state = window_state_;
  in.terminal_size = geometry_.terminal_size;
  in.palette = palette();
  in.window_background_opacity = config_->window_background_opacity;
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
    in.panes.push_back({p, std::nullopt, {}, {}, nullptr, std::nullopt});
    return in;
  }
  for (mux::PositionedPane& p : tab->iter_panes()) {
    if (!p.pane) continue;
    PaneState& state = views_.pane(p.pane->pane_id());
    std::optional<mux::StableRowIndex> viewport = state.viewport;
    if (p.is_active) {
      in.background_top = static_cast<float>(viewport.value_or(p.pane->get_dimensions().physical_top));
      animations_.note_cursor(p.pane->get_cursor_position(), repaint::Clock::now());
      place_text_cursor(p, in);
    }
    if (state.overlay) {
      // An overlay bearing the pane's id (copy mode, quick select) scrolls
      // with the pane's viewport.
      if (state.overlay->pane->pane_id() != p.pane->pane_id()) viewport.reset();
      if (const auto* follower = dynamic_cast<const overlay_host::OverlayPane*>(state.overlay->pane.get())) {
        follower->viewport_changed(viewport);
      }
      p.pane = state.overlay->pane;
    }
    const mux::PaneId id = p.pane->pane_id();
    std::optional<bool> password_input;
    if (config_->detect_password_input) {
      password_input = frame_.password_input.for_frame(id, [pane = p.pane] { return pane->password_input(); });
    }
    ViewStates* views = &views_;
    in.panes.push_back({std::move(p), viewport, state.selection,
                        [views, id](mux::SequenceNo seqno) {
                          selection::Selection& sel = views->pane(id).selection;
                          sel.range.reset();
                          sel.origin.reset();
                          sel.seqno = seqno;
                        },
                        &state.bell_start, password_input});
  }
  in.splits = tab->iter_splits();
  return in;
}

// A focus event may come before the window has its panes (an attach), and
// none comes when another pane becomes active: each frame says which pane
// the user looks at, when it is another than the last frame's (a frame
// costs no locks for it otherwise). A window without the keyboard focus
// (the window manager gave it to another window first, or none) still
// tells a server that knows of no pane of this client which one it shows.
void TermWindow::note_focused_pane(const PaintInputs& inputs) {
  auto mux = mux::Mux::try_get();
  for (const PaneToPaint& pane : inputs.panes) {
    if (!pane.pane.is_active || !pane.pane.pane) continue;
    const mux::PaneId id = pane.pane.pane->pane_id();
    if (!focus_.note_pane(id)) continue;
    if (!focus_.focused()) {
      pane.pane.pane->advise_shown();
      continue;
    }
    pane.pane.pane->focus_changed(true);
    if (mux) mux->record_focus_for_current_identity(id);
  }
}

render::RenderResult<void> TermWindow::paint_pass_once(const PaintInputs& inputs) {
  render_state::RenderState& state = *frame_.state;
  state.layers().reset_quads();
  auto layer = state.layer_for_zindex(0);
  if (!layer) return std::unexpected(std::move(layer.error()).add_context("layer_for_zindex(0)"));
  const auto map_start = std::chrono::steady_clock::now();
  render::MappedLayer mapped = (*layer)->map_quads();
  const std::chrono::duration<double> map_elapsed = std::chrono::steady_clock::now() - map_start;
  if (logging::enabled(logging::Level::Trace, kPaintLogTarget)) {
    logging::trace(kPaintLogTarget, "quad map elapsed {}",
                   dynamic_value::duration_debug_text(
                       std::chrono::duration_cast<std::chrono::nanoseconds>(map_elapsed)));
  }
  metrics::record_histogram("quad.map", map_elapsed.count());

  const config::Config& config = *config_;
  const auto now = repaint::Clock::now();
  // Quads are placed against the window's size: a new size or state makes
  // the cached lines stale.
  frame_.caches->quad_epoch = frame_.quad_generation;
  state.glyph_cache().begin_paint(now);
  // Text shaped before its fallback fonts are found is shaped again when
  // the search ends, in the panes as in the tab bar.
  std::function<void()> fallback_done;
  if (window_) {
    fallback_done = [handle = *window_] {
      handle.notify(TermWindowNotif{TermWindowNotif::InvalidateShapeCache{}});
    };
  }
  shaping::ShapeContext shaping{*frame_.caches->shapes, *fonts_,
                                *frame_.glyphs,         inputs.metrics,
                                config.custom_block_glyphs, fallback_done};
  line_clusters::ClusterWindow clusters{*frame_.caches->line_shapes,
                                        shaping,
                                        config,
                                        animations_.blink,
                                        animations_.rapid_blink,
                                        frame_.next_frame,
                                        input_.current_highlight,
                                        now};
  cell_colors::ColorWindowState colors;
  colors.focused = focus_.focused();
  colors.composing = input_.composition.has_value();
  colors.cursor_changed_at = animations_.cursor_changed_at;
  colors.cursor_blink = &animations_.cursor_blink;
  colors.next_frame = &frame_.next_frame;
  colors.now = now;
  const screen_line::WindowFrame frame{
      static_cast<float>(inputs.pixel_width), static_cast<float>(inputs.pixel_height),
      state.util_sprites().white_block.texture_coords(), frame_.image_allowance};
  screen_line::LineWindow lines{clusters, colors, frame, input_.composition};
  pane_paint::PanePaintWindow panes{lines, *frame_.caches, config_.generation,
                                    inputs.palette.cursor_fg, inputs.palette.cursor_bg};
  panes.has_background_layers = !frame_.background_layers.empty();
  TabBarTargets tab_bar{tab_bar_,
                        state,
                        *frame_.glyphs,
                        *fonts_,
                        config,
                        frame_.next_frame,
                        now,
                        input_.mouse_input.capture.has_value(),
                        std::move(fallback_done)};
  PassTargets targets{mapped, frame, panes, &tab_bar, &state, &frame_.next_frame, &tab_bar_.ui_items()};
  if (auto pass = paint_pass(inputs, targets); !pass) return pass;
  return paint_modal(inputs, frame);
}

void TermWindow::warm_up_paint_pass() {
  if (!frame_.gl || !frame_.state || !window_) return;
  frame_.gl->backend().make_current();
  // The answer's frame sets its own deadlines: none comes from this pass.
  const repaint::NextFrameDeadline deadline = frame_.next_frame;
  // A failed pass (a full atlas, say) is the answer's frame to mend.
  (void)paint_pass_once(paint_inputs());
  frame_.next_frame = deadline;
}

void TermWindow::paint_frame() {
  const auto start = std::chrono::steady_clock::now();
  // A spinner in a title has reached its next step.
  if (const auto due = tab_bar_.state().next_update; due && *due <= start) update_title_impl();
  frame_.stats.frame_started(start);
  const PaintInputs inputs = paint_inputs();
  note_focused_pane(inputs);
  render_state::RenderState& state = *frame_.state;
  frame_.image_allowance = render::ImageAllowance();
  for (int attempt = 0; attempt < render_state::kAtlasRebuildAttempts; ++attempt) {
    auto pass = paint_pass_once(inputs);
    if (pass) {
      if (!state.layers().any_overflowed()) break;
      if (auto grown = state.grow_sub_layers(); !grown) {
        logging::error(kPaintLogTarget, "{}", grown.error().to_string());
        break;
      }
      continue;
    }
    if (const auto& full = pass.error().out_of_texture_space()) {
      logging::trace(kPaintLogTarget, "{}",
                     attempt == 0 ? std::string("recreate_texture_atlas")
                                  : fmt::format("grow texture atlas to {}", full->size.value_or(0)));
      auto rebuilt = state.recreate_texture_atlas(fonts_, config_.config, geometry_.metrics,
                                                  attempt == 0 ? std::nullopt : full->size);
      if (!rebuilt && frame_.image_allowance.allowed()) {
        // Pictures give up texels before the frame is given up.
        frame_.image_allowance = frame_.image_allowance.stepped_down();
        logging::info(kPaintLogTarget, "Not enough texture space ({}); will retry render with {}",
                      rebuilt.error().to_string(), frame_.image_allowance.to_string());
      } else if (!rebuilt) {
        logging::error(kPaintLogTarget, "Failed to {} texture: {}",
                       attempt == 0 ? "clear" : "resize", rebuilt.error().to_string());
        break;
      }
      frame_.glyphs = std::make_unique<shaping::GlyphCacheSource>(
          state.glyph_cache(), state.util_sprites(), config_.config);
      frame_.caches->shapes_stale();
      // Laid-out elements point into the old atlas too.
      tab_bar_.drop_fancy();
      if (auto* modal = dynamic_cast<painted_modal::PaintedModal*>(modal_.get()))
        modal->reconfigure();
      continue;
    }
    if (font::loaded::is_clear_shape_cache(pass.error().error())) {
      frame_.drop_shapes();
      continue;
    }
    logging::error(kPaintLogTarget, "paint_pass failed: {}", pass.error().to_string());
    break;
  }
  render_state::FrameUniforms uniforms;
  uniforms.pixel_width = static_cast<float>(inputs.pixel_width);
  uniforms.pixel_height = static_cast<float>(inputs.pixel_height);
  if (auto drawn = render_state::draw_opengl(state, uniforms); !drawn) {
    logging::debug(kPaintLogTarget, "draw: {}", drawn.error().to_string());
  }
  // Blinks and fades wait for the window to be looked at again.
  if (auto due = frame_.next_frame.take(); due && focus_.focused()) schedule_animation_repaint(*due);
  frame_.stats.last_frame_duration = std::chrono::steady_clock::now() - start;
  metrics::record_histogram("gui.paint.impl",
                            std::chrono::duration<double>(frame_.stats.last_frame_duration).count());
  metrics::record_histogram("gui.paint.impl.rate", 1.0);
}

void TermWindow::refresh_password_input() {
  if (frame_.password_input.refresh()) invalidate();
}

bool TermWindow::paint_opengl() {
  if (!frame_.gl || !frame_.state || !window_) return false;
  window::egl::GlFrame frame = frame_.gl->begin_frame();
  paint_frame();
  // After the frame has gone out, whichever way it leaves.
  struct RefreshAfterFrame {
    TermWindow& window;
    ~RefreshAfterFrame() { window.refresh_password_input(); }
  } refresh_after{*this};
  if (frame_.state->presents_pixels()) {
    // None: nothing changed, or the draw failed and the window keeps the last frame.
    const auto* pixels = frame_.state->frame_pixels();
    if (pixels == nullptr) {
      ++frame_.stats.frames_unchanged;
      return true;
    }
    frame.set_pixels(pixels);
  } else if (const auto& box = frame_.state->last_damage()) {
    // Nothing on the screen would change: a key's own repaint, say. The
    // swap would still send the whole frame where the driver cannot name
    // the damage, and hold up the program's answer behind it.
    if (box->empty()) {
      ++frame_.stats.frames_unchanged;
      return true;
    }
    frame.set_damage(render::swap_damage(*box, static_cast<int>(geometry_.dimensions.pixel_height)));
  }
  auto presented = window_->finish_frame(frame);
  if (!presented) {
    if (presented.error().root_message().find("lost") != std::string::npos) {
      logging::error(kTermWindowLogTarget, "opengl context was lost; should reinit");
      window_->close();
    }
    return false;
  }
  schedule_partial_frames_warm_up();
  return true;
}

}  // namespace gui::term_window
