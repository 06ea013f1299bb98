// The window took a new size: the panes get the rows and columns that fit,
// and the window repaints. Size requests of our own are counted until the
// window layer confirms them; one that stays unconfirmed for a second counts
// as confirmed.

#include "executor/schedule/spawn.h"
#include "gui/term-window/log-targets.h"
#include "gui/term-window/term-window.h"
#include "logging/log.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "window/common/gui-timers.h"

namespace gui::term_window {

namespace {

constexpr auto kConfirmLimit = std::chrono::seconds(1);

executor::Task<void> check_confirmation_later(window::NativeWindow window) {
  co_await window::gui_sleep(kConfirmLimit);
  window.notify(TermWindowNotif{TermWindowNotif::Apply{[](TermWindow& w) { w.invalidate(); }}});
}

}  // namespace

void TermWindow::resize(const window::Dimensions& dimensions, window::WindowState state, bool) {
  if (dimensions.pixel_width == 0 || dimensions.pixel_height == 0) return;
  if (dimensions == geometry_.dimensions && state == window_state_) return;
  logging::trace(kResizeLogTarget, "resize to {}x{} at {} dpi", dimensions.pixel_width,
                 dimensions.pixel_height, dimensions.dpi);
  window_state_ = state;
  geometry_.dimensions = dimensions;
  ++quad_generation_;
  if (auto size = geometry_.terminal_size_for(dimensions)) {
    if (!(*size == geometry_.terminal_size)) {
      geometry_.terminal_size = *size;
      std::vector<std::shared_ptr<mux::Tab>> tabs;
      if (auto mux = mux::Mux::try_get()) {
        if (auto window = mux->get_window(mux_window_id_)) tabs = (*window)->tabs();
      }
      for (const auto& tab : tabs) tab->resize(*size);
    }
  }
  tab_bar_.drop_fancy();
  update_title_impl();
  invalidate();
  schedule_window_event("window-resized", std::nullopt);
}

void TermWindow::set_inner_size(std::size_t width, std::size_t height) {
  if (!window_) return;
  ++resizes_.pending;
  resizes_.deadline = std::chrono::steady_clock::now() + kConfirmLimit;
  window_->set_inner_size(width, height);
  executor::spawn(check_confirmation_later(*window_)).detach();
}

void TermWindow::size_request_completed() {
  if (resizes_.pending > 0) --resizes_.pending;
  if (resizes_.pending == 0) resizes_.deadline.reset();
  if (resizes_.is_repaint_pending) {
    resizes_.is_repaint_pending = false;
    paint_opengl();
  }
}

}  // namespace gui::term_window
