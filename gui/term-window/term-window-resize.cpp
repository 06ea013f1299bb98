// The window took a new size: the panes get the rows and columns that fit
// (term-window-scale.cpp), and the window repaints. Size requests of our own are counted until the
// window layer confirms them; one that stays unconfirmed for a second counts
// as confirmed.

#include "executor/schedule/spawn.h"
#include "gui/term-window/log-targets.h"
#include "gui/term-window/own-work.h"
#include "gui/term-window/term-window.h"
#include "logging/log.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "window/common/gui-timers.h"

namespace gui::term_window {

namespace {

executor::Task<void> check_confirmation_later(window::NativeWindow window) {
  co_await window::gui_sleep(ResizeRequests::kConfirmLimit);
  window.notify(own_work([](TermWindow& w) { w.invalidate(); }));
}

}  // namespace

void TermWindow::resize(const window::Dimensions& dimensions, window::WindowState state, bool live) {
  logging::trace(kResizeLogTarget,
                 "resize event, live={} current cells: {}x{}, current dims: {}x{}@{}, new dims: "
                 "{}x{}@{} window_state:{}",
                 live, geometry_.terminal_size.cols, geometry_.terminal_size.rows,
                 geometry_.dimensions.pixel_width, geometry_.dimensions.pixel_height,
                 geometry_.dimensions.dpi, dimensions.pixel_width, dimensions.pixel_height,
                 dimensions.dpi, state.debug_text());
  if (dimensions.pixel_width == 0 || dimensions.pixel_height == 0) {
    logging::trace(kResizeLogTarget, "new dimensions are zero: NOP!");
    return;
  }
  if (dimensions == geometry_.dimensions && state == window_state_) {
    logging::trace(kResizeLogTarget, "dimensions didn't change NOP!");
    return;
  }
  window_state_ = state;
  ++frame_.quad_generation;
  if (live && dimensions.dpi == geometry_.dimensions.dpi) {
    apply_dimensions(dimensions, std::nullopt);
  } else {
    scaling_changed(dimensions, fonts_->get_font_scale());
  }
  // An open modal is laid out for the new size.
  invalidate_modal();
  schedule_window_event("window-resized", std::nullopt);
}

void TermWindow::set_inner_size(std::size_t width, std::size_t height) {
  if (!window_) return;
  resizes_.requested(std::chrono::steady_clock::now());
  window_->set_inner_size(width, height);
  executor::spawn(check_confirmation_later(*window_)).detach();
}

void TermWindow::size_request_completed() {
  if (resizes_.confirmed()) paint_opengl();
  drain_scale_changes();
}

}  // namespace gui::term_window
