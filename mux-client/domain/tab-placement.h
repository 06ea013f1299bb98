#pragma once

// Where the tabs and panes of a client domain sit in the local mux.

#include <memory>

#include "mux-client/domain/client-domain.h"
#include "mux/registry/mux.h"

namespace mux_client {

// A tab the server moved to another window leaves the local window that
// showed it; true when it left one.
bool leave_other_windows(mux::Mux& mux, mux::TabId tab, mux::WindowId kept);

// The local pane that mirrors a remote one, when this client knows it. A
// push about a new pane can bring a resync that lists it before the reply
// to the request that made it is taken: a second client pane for it would
// show it twice.
std::shared_ptr<mux::Pane> listed_pane(ClientDomainLink& link, mux::Mux& mux, mux::PaneId remote);

}  // namespace mux_client
