// The three option sources over the current configuration.

#include "mux/options/config-option-sources.h"

#include "config/state/config-state.h"
#include "mux/local/local-options.h"
#include "mux/options/mux-options.h"
#include "mux/ssh/ssh-options.h"

namespace mux {

// Installs three functions that build the options for the registry, the local domain and the SSH
// domain. Nothing is read here: each function fetches the configuration when it is called and
// fills a fresh struct from it. They capture nothing, so they can outlive this call.
void install_config_option_sources() {
  set_options_source([] {
    // One pointer serves the whole struct; fetching it again for each field could mix two
    // configurations if a reload fell in between.
    const auto config = config::state::current_config();
    MuxOptions options;
    options.mux_output_parser_buffer_size = config->mux_output_parser_buffer_size;
    options.mux_output_parser_coalesce_delay_ms = config->mux_output_parser_coalesce_delay_ms;
    options.exit_behavior = config->exit_behavior;
    options.switch_to_last_active_tab_when_closing_tab = config->switch_to_last_active_tab_when_closing_tab;
    options.default_workspace = config->default_workspace;
    options.default_ssh_auth_sock = config->default_ssh_auth_sock;
    options.mux_enable_ssh_agent = config->mux_enable_ssh_agent;
    options.unzoom_on_switch_pane = config->unzoom_on_switch_pane;
    return options;
  });
  set_local_options_source([] { return local_options_from(*config::state::current_config()); });
  set_ssh_options_source([] {
    const auto config = config::state::current_config();
    SshOptions options;
    options.term = config->term;
    options.ssh_backend = config->ssh_backend;
    return options;
  });
}

}  // namespace mux
