// Installing quick select over the window's active pane.

#include "gui/quick-select/start-quick-select.h"

#include "config/state/config-state.h"
#include "gui/overlay-host/window-overlay-host.h"
#include "gui/quick-select/quick-select-pane.h"
#include "gui/window-ports/keyboard-overlays.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace gui::quick_select {

// Covers the active pane of the window's active tab with a new quick-select overlay. Without a
// mux, a tab or a pane the key counts as handled and nothing happens, but a missing native window
// is an error. An assignment that carries no arguments runs with default ones. `create` has
// already begun the search when `cover_pane` installs the overlay.
input::AssignmentResult start_quick_select(window_ports::KeyboardOverlays& window,
                                           const config::KeyAssignment& assignment) {
  auto mux = mux::Mux::try_get();
  auto tab = mux ? mux->get_active_tab_for_window(window.mux_window_id()) : nullptr;
  auto pane = tab ? tab->get_active_pane() : nullptr;
  if (!pane) return input::AssignmentOutcome::Handled;
  if (!window.window()) return errors::fail("failed to clone window handle");
  config::QuickSelectArguments args;
  if (const auto* given = assignment.get<config::QuickSelectArguments>()) args = *given;
  // Held in a local so that the configuration stays alive while `create` reads it by reference.
  const config::state::ConfigHandle config = config::state::current_config();
  auto overlay = QuickSelectPane::create(pane, window.get_viewport(pane->pane_id()),
                                         overlay_host::make_window_overlay_host(*window.window()),
                                         std::move(args), *config);
  window.cover_pane(pane->pane_id(), overlay);
  window.invalidate();
  return input::AssignmentOutcome::Handled;
}

}  // namespace gui::quick_select
