// The window's Lua events: the throttle (window-event-throttle.h) calls
// emit_window_event, which starts one run of the handlers for the pane
// asked for, or the pane the window drives when that one is gone; a pane's
// user variable runs "user-var-changed", then refreshes the title.

#include "executor/schedule/spawn.h"
#include "gui/lifecycle/window-events.h"
#include "gui/term-window/term-window.h"
#include "mux/registry/mux.h"

namespace gui::term_window {

bool TermWindow::emit_window_event(const std::string& name, std::optional<mux::PaneId> pane_id) {
  if (!window_) return false;
  std::shared_ptr<mux::Pane> pane;
  if (pane_id) {
    if (auto mux = mux::Mux::try_get()) pane = mux->get_pane(*pane_id);
  }
  if (!pane) pane = get_active_pane_or_overlay();
  if (!pane) return false;
  executor::spawn(lifecycle::run_window_event(*window_, mux_window_id_, pane->pane_id(), name)).detach();
  return true;
}

void TermWindow::emit_user_var_changed(mux::PaneId pane_id, std::string name, std::string value) {
  auto mux = mux::Mux::try_get();
  if (!mux || !window_) return;
  // A pane of another window: not ours to report.
  const auto location = mux->resolve_pane_id(pane_id);
  if (!location || location->window_id != mux_window_id_ || !mux->get_pane(pane_id)) return;
  TermWindowNotif after{TermWindowNotif::Apply{[](TermWindow& window) { window.update_title(); }}};
  executor::spawn(lifecycle::run_user_var_changed(*window_, mux_window_id_, pane_id, std::move(name),
                                                  std::move(value), std::move(after)))
      .detach();
}

}  // namespace gui::term_window
