// Closing a window at the user's request, and the teardown of its record.
// A window whose panes all may close without asking closes at once; for
// the others a question over the active tab asks first.

#include "gui/lua-gui/gui-win.h"
#include "gui/term-window/log-targets.h"
#include "gui/term-window/term-window.h"
#include "logging/log.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace gui::term_window {

void TermWindow::close_now() {
  if (auto mux = mux::Mux::try_get()) mux->kill_window(mux_window_id_);
  if (window_) window_->close();
}

void TermWindow::close_requested() {
  if (config_->window_close_confirmation == config::WindowCloseConfirmation::NeverPrompt) {
    close_now();
    return;
  }
  auto mux = mux::Mux::try_get();
  bool may_close = true;
  if (mux && mux->get_active_tab_for_window(mux_window_id_)) {
    auto window = mux->get_window_mut(mux_window_id_);
    may_close = !window || (*window)->can_close_without_prompting();
  }
  if (may_close) {
    close_now();
    return;
  }
  confirm_close_window();
}

TermWindow::~TermWindow() {
  shared_->closed.store(true);
  reset_pane_and_tab_state();
  if (window_) lua_gui::forget_gui_window(*window_);
  // While the window's surface is still there to make its context current.
  frame_.release();
  window_.reset();
}

}  // namespace gui::term_window
