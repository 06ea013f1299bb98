#pragma once

// The SSH transport: an SSH session to the domain's host (its prompts
// answered in the connection UI) running the front end's proxy there,
// whose standard input and output carry the protocol. The remote command's
// standard error goes to the log and, with its exit, to the connection's
// RemoteCommandEnd.
//
//   ssh_proxy_command(domain, true)  // "tondrel-tty cli --prefer-mux proxy"

#include <optional>
#include <string>

#include "config/domains/ssh-domain.h"
#include "errors/error.h"
#include "mux/connect-ui/connection-ui.h"

namespace mux_client {

struct ClientConnection;

// The program a remote command runs: the configured path (unquoted: it may
// carry a prefix of the user's), else the front end by its name.
std::string remote_program(const std::optional<std::string>& remote_path);

// The configured override unchanged; else the proxy, told not to start a
// server when this is a reconnection.
std::string ssh_proxy_command(const config::SshDomain& domain, bool initial);

errors::Result<void> connect_ssh(ClientConnection& connection, const config::SshDomain& domain,
                                 bool initial, const mux::ConnectionUI& ui);

}  // namespace mux_client
