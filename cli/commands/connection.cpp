// Choosing the unix domain and connecting the client.

#include "cli/commands/connection.h"

#include "cli/app/init-config.h"
#include "cli/app/log-targets.h"
#include "gui-subcommands/shared-args.h"
#include "logging/log.h"
#include "mux-client/discovery/gui-discovery.h"
#include "mux-server-sessions/gui-socket/gui-sock-symlink.h"
#include "mux/connect-ui/connection-ui.h"
#include "startup-env/directories.h"
#include "startup-env/environment.h"

namespace cli {

errors::Result<config::UnixDomain> choose_unix_domain(const GlobalOptions& global, bool prefer_mux,
                                                      const std::optional<std::string>& class_name) {
  if (auto socket = startup_env::env_get("TONDREL_TTY_UNIX_SOCKET"); socket && !socket->empty()) {
    config::UnixDomain domain;
    domain.socket_path = std::filesystem::path(*socket);
    return domain;
  }
  if (!prefer_mux) {
    const std::string window_class =
        class_name.value_or(std::string(gui_subcommands::kDefaultWindowClass));
    auto target =
        mux_server_sessions::read_gui_sock_symlink(window_class, startup_env::runtime_dir());
    // The link of a GUI that died stays until the next GUI takes it.
    if (target && mux_client::socket_refuses(*target)) {
      logging::debug(kFrontEndLogTarget, "passing over {}, where no GUI answers", target->string());
    } else if (target) {
      config::UnixDomain domain;
      domain.socket_path = *target;
      domain.no_serve_automatically = true;
      return domain;
    }
  }
  auto config = init_config(global, ConfigUse::CliSubcommand);
  if (!config) return std::unexpected(std::move(config.error()));
  if ((*config)->unix_domains.empty()) {
    return errors::fail(
        "no default unix domain is configured and TONDREL_TTY_UNIX_SOCKET is not set in the "
        "environment");
  }
  return (*config)->unix_domains.front();
}

errors::Result<CliConnection> connect_cli(const GlobalOptions& global, const CliCommand& command) {
  auto domain = choose_unix_domain(global, command.prefer_mux, command.class_name);
  if (!domain) return std::unexpected(std::move(domain.error()));
  const mux::ConnectionUI ui = mux::ConnectionUI::new_headless();
  // One request at a time: each is made on this thread, with no client thread.
  auto client = mux_client::Client::make_new_on_caller(*domain, ui, command.no_auto_start);
  if (!client) return std::unexpected(std::move(client.error()));
  return CliConnection{std::move(*domain), std::move(*client)};
}

}  // namespace cli
