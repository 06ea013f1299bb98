#pragma once

// The main-thread tasks that the reconnection supervisor starts for the
// client domain it serves: a resync after a successful reconnection (which
// closes the connection window once the domain is reconciled) and the
// detach once the connection is given up. When the server went away (rather
// than the client being dropped), the user is told first: a tab in the
// window of the domain's panes says so and waits for a key in it, the
// panes meanwhile kept as they were under a notice on their top row, and
// only then do the panes go (the tabs of other domains stay).

#include <string>
#include <string_view>

#include "errors/error.h"
#include "mux/connect-ui/connection-ui.h"
#include "mux/pane/pane-types.h"

namespace mux_client {

void start_resync_after_reconnect(mux::ConnectionUI ui, mux::DomainId local_domain_id);
void start_detach_after_disconnect(mux::DomainId local_domain_id);
void start_detach_after_lost_server(mux::DomainId local_domain_id, errors::Error reason);

// "Lost the connection to the server unix", with the reason when the
// server did not simply go away.
std::string lost_server_text(std::string_view domain_name, const errors::Error& reason);

// Whether a lost server's panes were all the panes there were, so that the
// program ends because of it (a GUI then exits with a failure).
bool lost_server_took_last_window();

}  // namespace mux_client
