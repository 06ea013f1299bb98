// Loading the configuration for a subcommand.

#include "cli/app/init-config.h"

#include <optional>
#include <utility>

#include "config/schema/child-defaults.h"
#include "config/state/config-state.h"
#include "lua-api/startup/config-loading.h"
#include "startup-env/environment.h"

namespace cli {

errors::Result<config::state::ConfigHandle> init_config(const GlobalOptions& options,
                                                        ConfigUse use) {
  // `spawn` needs it after the connection did: loading again would only
  // evaluate the same files once more.
  static std::optional<std::pair<ConfigUse, config::state::ConfigHandle>> first_load;
  // Only a call with the same use gets the kept handle. After a CliSubcommand load, a Program call
  // loads afresh, since the earlier load left out the Lua state and the layer options, and its
  // handle then replaces the kept one.
  if (first_load && first_load->first == use) return first_load->second;
  config::state::CommonInitOptions init;
  init.keep_lua_state = use == ConfigUse::Program;
  init.reads_layer_options = use == ConfigUse::Program;
  init.watch_files = use == ConfigUse::Program;
  if (options.config_file) init.config_file = std::filesystem::path(*options.config_file);
  for (const auto& [name, value] : options.config_overrides) init.overrides.push_back({name, value});
  init.skip_config = options.skip_config;
  if (auto loaded = lua_api::common_init(init); !loaded) {
    return std::unexpected(std::move(loaded.error()).add_context("config::common_init"));
  }
  // The result of common_init is only tested for failure; the configuration itself comes from the
  // shared state.
  auto config = config::state::current_config();
  if (auto raised = config::update_ulimit(config::child_process_options(*config)); !raised) {
    return std::unexpected(std::move(raised.error()));
  }
  if (config->default_ssh_auth_sock) {
    startup_env::env_set("SSH_AUTH_SOCK", *config->default_ssh_auth_sock);
  }
  // Kept only once the load and the limits have succeeded: after an error the next call tries
  // everything again.
  first_load.emplace(use, config);
  return config;
}

}  // namespace cli
