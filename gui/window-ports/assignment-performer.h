#pragma once

// Key assignments carried out by the window for a feature that chose one
// (the launcher's entry, the palette's command, Lua's perform_action, the
// default of an event): the window's open modal and the pane may claim it
// first, as for a key.

#include <memory>

#include "config/actions/key-assignment.h"
#include "gui/input/assignment-outcome.h"
#include "mux/pane/pane-types.h"

namespace mux {
class Pane;
}

namespace gui::window_ports {

class AssignmentPerformer {
 public:
  virtual ~AssignmentPerformer() = default;
  // The pane the window drives: the active tab's overlay or active pane.
  virtual std::shared_ptr<mux::Pane> get_active_pane_or_overlay() = 0;
  virtual input::AssignmentResult perform_key_assignment(
      const std::shared_ptr<mux::Pane>& pane, const config::KeyAssignment& assignment) = 0;
  // For the pane when it still exists; failures are logged.
  virtual void perform_assignment_for_pane(mux::PaneId pane,
                                           const config::KeyAssignment& assignment) = 0;
};

}  // namespace gui::window_ports
