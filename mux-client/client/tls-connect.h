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
// attempt, whose failure is reported in the UI. When `reconnecting` and
// the server's certificate no longer verifies, the failure says that the
// server's credentials changed and how to take new ones.
errors::Result<void> connect_tls_with_bootstrap(ClientConnection& connection,
                                                const config::TlsDomainClient& domain,
                                                const mux::ConnectionUI& ui, bool reconnecting);

// Whether `error` is such a failure; its outermost text is then the
// whole story for the user.
bool is_credentials_changed(const errors::Error& error);

}  // namespace mux_client
