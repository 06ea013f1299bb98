#pragma once

// What the window does for the key assignments of copy mode: `Search` and
// `ActivateCopyMode` put a copy overlay over the active pane (or hand new
// parameters to the one already there) and activate its key table;
// `CopyTo` from copy mode copies the overlay's selection.

#include <memory>

#include "config/actions/key-assignment.h"
#include "gui/input/assignment-outcome.h"
#include "mux/pane/pane.h"

namespace gui::window_ports {
class KeyboardOverlays;
class PaneSelections;
}

namespace gui::copy_mode {

// `pane` is the active pane or its overlay; a search for the current
// selection reads the window's selection in it from `selections`.
input::AssignmentResult activate_copy_mode(window_ports::KeyboardOverlays& window,
                                           window_ports::PaneSelections& selections,
                                           const std::shared_ptr<mux::Pane>& pane,
                                           const config::KeyAssignment& assignment);

// The copy overlay's answer to any assignment while it is the pane: none
// when it leaves the assignment to the window.
std::optional<input::AssignmentOutcome> offer_to_copy_overlay(const mux::Pane& pane,
                                                              const config::KeyAssignment& assignment);

// The selection text of `pane` when it is a copy overlay, else none.
std::optional<std::string> copy_overlay_selection_text(const mux::Pane& pane);

}  // namespace gui::copy_mode
