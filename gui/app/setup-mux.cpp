// Making and installing the GUI's Mux.

#include "gui/app/setup-mux.h"

#include "gui/update-check/update-checker.h"
#include "mux-client/domain/client-domain.h"
#include "mux-server-sessions/domains/update-domains.h"
#include "mux/domain/local-domain.h"
#include "mux/heap/heap-bounds.h"
#include "mux/options/config-option-sources.h"
#include "mux/term-config/term-config.h"

namespace gui::app {

// The order matters: the Mux is installed before its identity, workspace and domains are filled
// in, and the default domain is looked up last, once the configured domains are registered.
errors::Result<std::shared_ptr<mux::Mux>> setup_mux(const config::Config& config,
                                                    const std::optional<std::string>& default_domain_name,
                                                    const std::optional<std::string>& default_workspace_name) {
  // default_prog, exit_behavior and the rest reach the domains from here.
  mux::install_config_option_sources();
  // The domain gets a factory rather than one shared object, so each call of it makes a fresh
  // TermConfig.
  auto local = std::make_shared<mux::LocalDomain>(
      std::string(kLocalDomainName),
      []() -> term::SharedTerminalConfiguration { return std::make_shared<mux::TermConfig>(); });
  auto mux = std::make_shared<mux::Mux>(local);
  mux::Mux::set_mux(mux);
  // Closed busy panes otherwise leave their threads' free pages resident.
  mux::trim_heap_when_panes_close(*mux);

  // One ClientId object serves both calls below: it is first registered as a client, then made the
  // current identity.
  auto identity = std::make_shared<const mux::ClientId>(mux::ClientId::make_new());
  mux->register_client(identity);
  (void)mux->replace_identity(identity);

  // The argument wins over default_workspace, and "default" is the last resort: with no argument
  // and default_workspace = "work", the active workspace is "work".
  mux->set_active_workspace(default_workspace_name.value_or(
      config.default_workspace.value_or(std::string(kDefaultWorkspace))));

  update_check::load_last_release_banner();

  mux_client::install_client_domain_maker();
  // A failure from here on is returned with the Mux already installed as the process-wide one.
  if (auto updated = mux_server_sessions::update_domains_from_config(config, false); !updated) {
    return std::unexpected(std::move(updated.error()));
  }

  // An argument of "unix" wins over default_domain = "local"; with neither set the name is
  // "local", the domain made above.
  const std::string default_domain =
      default_domain_name.value_or(config.default_domain.value_or(std::string(kLocalDomainName)));
  auto domain = mux->get_domain_by_name(default_domain);
  if (!domain) return errors::failf("desired default domain '{}' was not found in mux!?", default_domain);
  mux->set_default_domain(domain);
  return mux;
}

}  // namespace gui::app
