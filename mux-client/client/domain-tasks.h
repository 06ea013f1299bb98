#pragma once

// The main-thread tasks that the reconnection supervisor starts for the
// client domain it serves: a resync after a successful reconnection (which
// closes the connection window once the domain is reconciled) and the
// detach once the connection is given up.

#include "mux/connect-ui/connection-ui.h"
#include "mux/pane/pane-types.h"

namespace mux_client {

void start_resync_after_reconnect(mux::ConnectionUI ui, mux::DomainId local_domain_id);
void start_detach_after_disconnect(mux::DomainId local_domain_id);

}  // namespace mux_client
