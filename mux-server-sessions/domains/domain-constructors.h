#pragma once

// The kinds of configured domain this library cannot make itself: client
// domains (over a unix socket, TLS or SSH to a multiplexer server) and
// remote SSH domains. The libraries that implement them register their
// constructors at program start-up, before the first domain update:
//
//   register_client_domain_constructor(
//       [](ClientDomainConfig c) { return ClientDomain::make(std::move(c)); },
//       [](const mux::Domain& d) { return dynamic_cast<const ClientDomain*>(&d) != nullptr; });
//
// Without a registration, such a configured domain is skipped with a warning.

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "config/domains/ssh-domain.h"
#include "config/domains/tls-domain.h"
#include "config/domains/unix-domain.h"
#include "errors/error.h"
#include "mux/domain/domain.h"

namespace mux_server_sessions {

struct ClientDomainConfig {
  std::variant<config::UnixDomain, config::TlsDomainClient, config::SshDomain> value;
  const std::string& name() const;
};

using ClientDomainConstructor = std::function<std::shared_ptr<mux::Domain>(ClientDomainConfig)>;
using ClientDomainTest = std::function<bool(const mux::Domain&)>;
using RemoteSshDomainConstructor =
    std::function<errors::Result<std::shared_ptr<mux::Domain>>(const config::SshDomain&)>;

void register_client_domain_constructor(ClientDomainConstructor make, ClientDomainTest is_client);
void register_remote_ssh_domain_constructor(RemoteSshDomainConstructor make);

// The registered constructors; empty when none was registered.
ClientDomainConstructor client_domain_constructor();
RemoteSshDomainConstructor remote_ssh_domain_constructor();
bool is_client_domain(const mux::Domain& domain);

}  // namespace mux_server_sessions
