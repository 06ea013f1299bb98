#pragma once

// The TLS branch of the connect step: a TLS session over TCP to a remote
// multiplexer, authenticated with a client certificate from configured
// files or from the domain's credential directory under `pki_dir`.

#include "config/domains/tls-domain.h"
#include "errors/error.h"
#include "mux/connect-ui/connection-ui.h"

namespace mux_client {

struct ClientConnection;

errors::Result<void> connect_tls_with_bootstrap(ClientConnection& connection,
                                                const config::TlsDomainClient& domain,
                                                const mux::ConnectionUI& ui);

}  // namespace mux_client
