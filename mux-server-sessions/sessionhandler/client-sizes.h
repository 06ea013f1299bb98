#pragma once

// The tab sizes one client last asked for. Between clients whose windows
// differ in size, the client that last typed or resized has its size: a
// resize is remembered per tab, and the client's typing brings its size
// back to the tab it types into when another client's resize replaced it.
//
//   sizes.remember(tab_id);        // after the client's resize
//   sizes.restore_for(pane_id);    // before its keys reach the pane
//
// Used on the main thread, where the requests run.

#include <map>
#include <mutex>

#include "mux/pane/pane-types.h"

namespace mux_server_sessions {

class ClientSizes {
 public:
  // The tab's size as it stands after this client's resize.
  void remember(mux::TabId tab);
  // This client's size for the tab that holds `pane`, unless it has it.
  void restore_for(mux::PaneId pane);

 private:
  std::mutex mutex_;
  std::map<mux::TabId, mux::TerminalSize> sizes_;
};

}  // namespace mux_server_sessions
