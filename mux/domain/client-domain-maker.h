#pragma once

// Client domains (over a unix socket, TLS or SSH to a multiplexer server)
// are made by the multiplexer client, a library above this one: it installs
// its maker here at program start-up, before the configured domains are
// registered (mux_client::install_client_domain_maker()). Without one, such
// a configured domain is skipped with a warning.

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "config/domains/ssh-domain.h"
#include "config/domains/tls-domain.h"
#include "config/domains/unix-domain.h"
#include "mux/domain/domain.h"

namespace mux {

struct ClientDomainConfig {
  std::variant<config::UnixDomain, config::TlsDomainClient, config::SshDomain> value;
  const std::string& name() const;
};

using ClientDomainMaker = std::function<std::shared_ptr<Domain>(ClientDomainConfig)>;
using ClientDomainTest = std::function<bool(const Domain&)>;

void set_client_domain_maker(ClientDomainMaker make, ClientDomainTest is_client);

// The installed maker; empty when none was installed.
ClientDomainMaker client_domain_maker();
bool is_client_domain(const Domain& domain);

}  // namespace mux
