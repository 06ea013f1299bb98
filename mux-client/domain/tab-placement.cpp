// Where the tabs and panes of a client domain sit in the local mux.

#include "mux-client/domain/tab-placement.h"

namespace mux_client {

bool leave_other_windows(mux::Mux& mux, mux::TabId tab, mux::WindowId kept) {
  bool left = false;
  for (mux::WindowId id : mux.iter_windows()) {
    if (id == kept) continue;
    if (auto held = mux.get_window_mut(id)) {
      if (auto index = (*held)->idx_by_id(tab)) {
        (*held)->remove_by_idx(*index);
        left = true;
      }
    }
  }
  return left;
}

std::shared_ptr<mux::Pane> listed_pane(ClientDomainLink& link, mux::Mux& mux, mux::PaneId remote) {
  auto local = link.remote_to_local_pane(remote);
  if (!local) return nullptr;
  return mux.get_pane(*local);
}

}  // namespace mux_client
