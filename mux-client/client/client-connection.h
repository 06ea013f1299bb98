#pragma once

// What a client connects with and what its thread owns across
// reconnections: the domain configuration, the TLS credentials a bootstrap
// fetched (which mark that it was done), and the current stream. The
// connect step (`ClientConnection::connect`) dispatches on the kind of
// domain and, on success, puts a new stream into the record.

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "codec/payloads/session-payloads.h"
#include "config/domains/ssh-domain.h"
#include "config/domains/tls-domain.h"
#include "config/domains/unix-domain.h"
#include "errors/error.h"
#include "mux-client/client/transport-stream.h"
#include "mux/connect-ui/connection-ui.h"

namespace mux_client {

using ClientDomainConfig =
    std::variant<config::UnixDomain, config::TlsDomainClient, config::SshDomain>;

// The domain's name, whichever its kind.
const std::string& config_name(const ClientDomainConfig& config);
std::optional<std::uint64_t> config_local_echo_threshold_ms(const ClientDomainConfig& config);
bool config_overlay_lag_indicator(const ClientDomainConfig& config);
// Whether the server runs on this machine: a unix domain reached through its
// socket, not through a proxy command (which may cross to another host).
bool config_serves_from_this_machine(const ClientDomainConfig& config);

class RemoteCommandEnd;

struct ClientConnection {
  ClientDomainConfig config;
  std::optional<codec::GetTlsCredsResponse> tls_creds;
  std::unique_ptr<TransportStream> stream;
  // The SSH transport's remote command, for the reason of an early end.
  std::shared_ptr<RemoteCommandEnd> remote_command_end;

  explicit ClientConnection(ClientDomainConfig config) : config(std::move(config)) {}

  // The connect step. `initial`: the first connection of a client, not a
  // reconnection; `no_auto_start`: never start a server.
  errors::Result<void> connect(bool initial, const mux::ConnectionUI& ui, bool no_auto_start);
};

}  // namespace mux_client
