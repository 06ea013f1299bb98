#pragma once

// The TLS branch of the connect step: a TLS session over TCP to a remote
// multiplexer, authenticated with a client certificate from configured
// files or from the domain's credential directory under `pki_dir`, which
// a bootstrap over SSH fills (tls-bootstrap.h).

#include <filesystem>

#include "config/domains/tls-domain.h"
#include "errors/error.h"
#include "mux/connect-ui/connection-ui.h"

namespace mux_client {

struct ClientConnection;

// `pki_dir` joined with the domain's name, created (0700) when missing.
errors::Result<std::filesystem::path> tls_creds_dir(const config::TlsDomainClient& domain);

// Reuses stored or configured credentials; when they are refused (or the
// server refuses the connection) and the domain names an SSH destination,
// fetches new ones once per connection record, then makes the final
// attempt, whose failure is reported in the UI.
errors::Result<void> connect_tls_with_bootstrap(ClientConnection& connection,
                                                const config::TlsDomainClient& domain,
                                                const mux::ConnectionUI& ui);

}  // namespace mux_client
