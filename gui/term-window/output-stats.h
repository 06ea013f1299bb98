#pragma once

// Output notifications the window handled, and how many of them asked for
// a repaint because their pane shows: what the program and its tests read
// to tell a repaint that was needed from one that was not.

#include <cstdint>
#include <map>

#include "mux/pane/pane-types.h"

namespace gui::term_window {

struct OutputStats {
  // One more output notification of `pane`; `repainted` when it showed.
  void count(mux::PaneId pane, bool repainted) {
    ++handled;
    ++handled_by_pane[pane];
    if (repainted) ++this->repainted;
  }
  void forget(mux::PaneId pane) { handled_by_pane.erase(pane); }

  std::uint64_t handled = 0;
  std::uint64_t repainted = 0;
  std::map<mux::PaneId, std::uint64_t> handled_by_pane;
};

}  // namespace gui::term_window
