#pragma once

// The window's text selection of each pane: what Lua reads of it and what
// the keyboard overlays set.

#include <string>

#include "gui/selection/selection.h"
#include "mux/pane/pane-types.h"

namespace mux {
class Pane;
}

namespace gui::window_ports {

class PaneSelections {
 public:
  virtual ~PaneSelections() = default;
  virtual selection::Selection& selection(mux::PaneId pane) = 0;
  virtual std::string selection_text(const mux::Pane& pane) = 0;
};

}  // namespace gui::window_ports
