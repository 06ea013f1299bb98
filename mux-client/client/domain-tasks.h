#pragma once

// The main-thread tasks that the reconnection supervisor starts for the
// client domain it serves: a resync after a successful reconnection (which
// closes the connection window once the domain is reconciled) and the
// detach once the connection is given up. When the server went away (rather
// than the client being dropped), the user is told first: a tab in the
// window of the domain's panes says so and waits for a key, and only then
// do the panes go.

#include <string>
#include <string_view>

#include "mux/connect-ui/connection-ui.h"
#include "mux/pane/pane-types.h"

namespace mux_client {

void start_resync_after_reconnect(mux::ConnectionUI ui, mux::DomainId local_domain_id);
void start_detach_after_disconnect(mux::DomainId local_domain_id);
void start_detach_after_lost_server(mux::DomainId local_domain_id, std::string reason);

inline constexpr std::string_view kLostServerTitle = "tondrel-tty: Lost the server";
inline constexpr std::string_view kLostServerText = "Lost the connection to the server";
inline constexpr std::string_view kLostServerPrompt = "Press a key to close this window";

// Whether a lost server's panes were all the panes there were, so that the
// program ends because of it (a GUI then exits with a failure).
bool lost_server_took_last_window();

}  // namespace mux_client
