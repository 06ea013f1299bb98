// The order of registration and the choice of the default domain.

#include "mux-server-sessions/domains/update-domains.h"

#include "config/schema/domain-checks.h"
#include "config/state/config-state.h"
#include "logging/log.h"
#include "mux-server-sessions/local/own-sockets.h"
#include "mux-server-sessions/log-targets.h"
#include "mux/domain/client-domain-maker.h"
#include "mux/domain/local-domain.h"
#include "mux/registry/mux.h"
#include "mux/ssh/remote-ssh-domain.h"

namespace mux_server_sessions {
namespace {

// A unix domain reached at a socket this process listens on is this process.
bool is_own(const config::UnixDomain& domain) {
  const config::UnixTarget target = config::target(domain);
  const auto* socket = std::get_if<config::UnixTarget::Socket>(&target.target);
  // A target of another kind than a socket path is never taken for this process.
  return socket != nullptr && is_own_socket(socket->path);
}

}  // namespace

// Collects the client domains first, then adds each group whose names the registry does not know
// yet. A call after a reload therefore only adds: a domain already registered keeps its old
// settings, and one gone from the configuration stays.
errors::Result<void> update_domains_from_config(const config::Config& config, bool is_server) {
  auto mux = mux::Mux::get();
  const std::vector<config::SshDomain> ssh_domains = config::effective_ssh_domains(config);

  std::vector<mux::ClientDomainConfig> clients;
  for (const auto& unix_domain : config.unix_domains) {
    if (is_own(unix_domain)) {
      // Only the name is recorded; a client domain here would have the process connect to itself.
      mux->add_own_socket_name(unix_domain.name);
    } else {
      clients.push_back({unix_domain});
    }
  }
  for (const auto& ssh : ssh_domains) {
    if (ssh.multiplexing == config::SshMultiplexing::Corvane) clients.push_back({ssh});
  }
  for (const auto& tls : config.tls_clients) clients.push_back({tls});

  // Asks the registry on each use, so it also sees domains added earlier in this call. When two
  // groups share a name, the earlier one wins: clients (unix, SSH, TLS), then plain SSH, WSL, exec
  // and serial.
  auto known = [&](const std::string& name) { return mux->get_domain_by_name(name) != nullptr; };

  const mux::ClientDomainMaker make_client = mux::client_domain_maker();
  for (auto& client : clients) {
    if (known(client.name())) continue;
    // Checked per domain and after the name test, so a program without the maker warns only about
    // client domains that it would have added.
    if (!make_client) {
      logging::warn(kLocalLogTarget,
                    "domain {} needs the multiplexer client, which this program was built without",
                    client.name());
      continue;
    }
    mux->add_domain(make_client(std::move(client)));
  }

  for (const auto& ssh : ssh_domains) {
    // SSH domains with multiplexing were collected as clients above; one skipped there for want of
    // a maker does not fall back to a plain connection here.
    if (ssh.multiplexing != config::SshMultiplexing::None || known(ssh.name)) continue;
    mux->add_domain(std::make_shared<mux::RemoteSshDomain>(ssh));
  }
  for (const auto& wsl : config::effective_wsl_domains(config)) {
    if (!known(wsl.name)) mux->add_domain(mux::LocalDomain::for_wsl_domain(wsl));
  }
  for (const auto& exec : config.exec_domains) {
    if (!known(exec.name)) mux->add_domain(mux::LocalDomain::for_exec_domain(exec));
  }
  for (const auto& serial : config.serial_ports) {
    if (!known(serial.name)) mux->add_domain(mux::LocalDomain::for_serial_port(serial));
  }

  // Chosen last, so that the default may name a domain added in this very call. A name the
  // registry does not know leaves the present default in place, without an error.
  if (is_server) {
    if (config.default_mux_server_domain) {
      if (auto domain = mux->get_domain_by_name(*config.default_mux_server_domain)) {
        if (mux::is_client_domain(*domain)) {
          // The domains added above stay registered, and the default is not changed.
          return errors::fail("default_mux_server_domain cannot be set to a client domain!");
        }
        mux->set_default_domain(domain);
      }
    }
  } else if (config.default_domain) {
    if (auto domain = mux->get_domain_by_name(*config.default_domain)) {
      mux->set_default_domain(domain);
    }
  }
  return {};
}

executor::Task<void> update_domains_after_reload(bool is_server, std::string_view log_target) {
  const auto config = config::state::current_config();
  // The error ends here in the log, so whoever awaits the task does not learn of it.
  if (auto updated = update_domains_from_config(*config, is_server); !updated) {
    logging::error(log_target, "Error updating mux domains: {}", updated.error().to_string());
  }
  // Nothing is awaited; this statement is what makes the function a coroutine.
  co_return;
}

}  // namespace mux_server_sessions
