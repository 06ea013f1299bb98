// Remembering and restoring the sizes one client asked for.

#include "mux-server-sessions/sessionhandler/client-sizes.h"

#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace mux_server_sessions {

void ClientSizes::remember(mux::TabId tab_id) {
  auto tab = mux::Mux::get()->get_tab(tab_id);
  if (!tab) return;
  std::lock_guard lock(mutex_);
  sizes_[tab_id] = tab->get_size();
}

void ClientSizes::restore_for(mux::PaneId pane) {
  auto mux = mux::Mux::get();
  auto location = mux->resolve_pane_id(pane);
  if (!location) return;
  auto tab = mux->get_tab(location->tab_id);
  mux::TerminalSize wanted;
  {
    std::lock_guard lock(mutex_);
    auto found = sizes_.find(location->tab_id);
    if (found == sizes_.end()) return;
    if (!tab) {
      sizes_.erase(found);
      return;
    }
    wanted = found->second;
  }
  if (tab->get_size() == wanted) return;
  tab->resize(wanted);
  // A size below the tree's minimum comes out larger: kept as it came, so
  // that the next key finds it in force and resizes nothing.
  std::lock_guard lock(mutex_);
  sizes_[location->tab_id] = tab->get_size();
}

}  // namespace mux_server_sessions
