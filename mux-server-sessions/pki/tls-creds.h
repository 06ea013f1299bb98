#pragma once

// The answer to `GetTlsCreds`: the CA certificate and a freshly minted
// client credential. Runs on the session's thread and replies itself; the
// first request of the process creates the authority.

#include "mux-server-sessions/sessionhandler/reply.h"

namespace mux_server_sessions {

void handle_get_tls_creds(ReplyContext context);

}  // namespace mux_server_sessions
