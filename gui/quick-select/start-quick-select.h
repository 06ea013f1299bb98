#pragma once

// The window's `QuickSelect` and `QuickSelectArgs`: a quick-select overlay
// over the active pane (never over an overlay).

#include "config/actions/key-assignment.h"
#include "gui/input/assignment-outcome.h"

namespace gui::window_ports {
class KeyboardOverlays;
}

namespace gui::quick_select {

input::AssignmentResult start_quick_select(window_ports::KeyboardOverlays& window,
                                           const config::KeyAssignment& assignment);

}  // namespace gui::quick_select
