// TLS connections: not built yet.

#include "mux-client/client/tls-connect.h"

#include "mux-client/client/client-connection.h"

namespace mux_client {

errors::Result<void> connect_tls_with_bootstrap(ClientConnection&,
                                                const config::TlsDomainClient& domain,
                                                const mux::ConnectionUI&) {
  return errors::failf("cannot connect to TLS domain {}: the TLS transport is not built yet",
                       domain.name);
}

}  // namespace mux_client
