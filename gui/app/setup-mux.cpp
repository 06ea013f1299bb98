// Making and installing the GUI's Mux.

#include "gui/app/setup-mux.h"

#include <mutex>

#include "mux-client/domain/client-domain.h"
#include "mux-server-sessions/domains/domain-constructors.h"
#include "mux-server-sessions/domains/update-domains.h"
#include "mux/domain/local-domain.h"
#include "mux/options/config-option-sources.h"
#include "mux/ssh/remote-ssh-domain.h"
#include "mux/term-config/term-config.h"

namespace gui::app {
namespace {

// The GUI makes every kind of configured domain: client domains over the
// multiplexer client, remote SSH domains over the SSH client.
void register_domain_constructors() {
  static std::once_flag once;
  std::call_once(once, [] {
    mux_server_sessions::register_client_domain_constructor(
        [](mux_server_sessions::ClientDomainConfig config) -> std::shared_ptr<mux::Domain> {
          return mux_client::ClientDomain::make_new(std::move(config.value));
        },
        [](const mux::Domain& domain) {
          return dynamic_cast<const mux_client::ClientDomain*>(&domain) != nullptr;
        });
    mux_server_sessions::register_remote_ssh_domain_constructor(
        [](const config::SshDomain& ssh) -> errors::Result<std::shared_ptr<mux::Domain>> {
          return std::make_shared<mux::RemoteSshDomain>(ssh);
        });
  });
}

}  // namespace

errors::Result<std::shared_ptr<mux::Mux>> setup_mux(const config::Config& config,
                                                    const std::optional<std::string>& default_domain_name,
                                                    const std::optional<std::string>& default_workspace_name) {
  // default_prog, exit_behavior and the rest reach the domains from here.
  mux::install_config_option_sources();
  auto local = std::make_shared<mux::LocalDomain>(
      std::string(kLocalDomainName),
      []() -> term::SharedTerminalConfiguration { return std::make_shared<mux::TermConfig>(); });
  auto mux = std::make_shared<mux::Mux>(local);
  mux::Mux::set_mux(mux);

  auto identity = std::make_shared<const mux::ClientId>(mux::ClientId::make_new());
  mux->register_client(identity);
  (void)mux->replace_identity(identity);

  mux->set_active_workspace(default_workspace_name.value_or(
      config.default_workspace.value_or(std::string(kDefaultWorkspace))));

  // Not built yet, and left out: the last release's banner of the update
  // check.

  register_domain_constructors();
  if (auto updated = mux_server_sessions::update_domains_from_config(config, false); !updated) {
    return std::unexpected(std::move(updated.error()));
  }

  const std::string default_domain =
      default_domain_name.value_or(config.default_domain.value_or(std::string(kLocalDomainName)));
  auto domain = mux->get_domain_by_name(default_domain);
  if (!domain) return errors::failf("desired default domain '{}' was not found in mux!?", default_domain);
  mux->set_default_domain(domain);
  return mux;
}

}  // namespace gui::app
