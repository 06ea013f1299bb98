// The window's Lua events: the throttle (window-event-throttle.h) calls
// emit_window_event, which starts one run of the handlers for the pane
// asked for, or the pane the window drives when that one is gone; a pane's
// user variable runs "user-var-changed", then refreshes the title; the
// new-tab button and an opened link run their events before their default.

#include "executor/schedule/spawn.h"
#include "gui/lifecycle/window-events.h"
#include "gui/term-window/own-work.h"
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
  TermWindowNotif after = own_work([](TermWindow& window) { window.update_title(); });
  executor::spawn(lifecycle::run_user_var_changed(*window_, mux_window_id_, pane_id, std::move(name),
                                                  std::move(value), std::move(after)))
      .detach();
}

void TermWindow::perform_assignment_for_pane(mux::PaneId pane_id, const config::KeyAssignment& assignment) {
  auto mux = mux::Mux::try_get();
  if (!mux) return;
  if (auto pane = mux->get_pane(pane_id)) (void)perform_key_assignment(pane, assignment);
}

void TermWindow::new_tab_button_click(window::MousePress button) {
  auto pane = get_active_pane_or_overlay();
  if (!pane || !window_) return;
  std::optional<config::KeyAssignment> action;
  std::string name = "Middle";
  if (button == window::MousePress::Left) {
    name = "Left";
    action = config::KeyAssignment(config::KeyAssignment::Kind::SpawnTab, config::SpawnTabDomain{});
  } else if (button == window::MousePress::Right) {
    name = "Right";
    action = config::KeyAssignment(config::KeyAssignment::Kind::ShowLauncher);
  }
  executor::spawn(lifecycle::run_new_tab_button_click(*window_, mux_window_id_, pane->pane_id(),
                                                      std::move(name), std::move(action)))
      .detach();
}

void TermWindow::open_link_at_mouse_cursor(const mux::Pane& pane) {
  if (!input_.current_highlight || !window_) return;
  executor::spawn(
      lifecycle::run_open_uri(mux_window_id_, pane.pane_id(), input_.current_highlight->uri))
      .detach();
}

}  // namespace gui::term_window
