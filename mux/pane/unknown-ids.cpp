// The texts of ids that name nothing.

#include "mux/pane/unknown-ids.h"

namespace mux {

std::unexpected<errors::Error> no_such_pane(PaneId id) {
  return errors::failf("no such pane {}", id);
}
std::unexpected<errors::Error> no_such_tab(TabId id) { return errors::failf("no such tab {}", id); }
std::unexpected<errors::Error> no_such_window(WindowId id) {
  return errors::failf("no such window {}", id);
}

}  // namespace mux
