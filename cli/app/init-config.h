#pragma once

// Loading the configuration the global options select, for the subcommands
// that need it: then the configured resource limits, and SSH_AUTH_SOCK from
// `default_ssh_auth_sock` when it is set. The cli subcommands, which run no
// Lua after the load, pass `keep_lua_state` false (LoadInputs::keep_lua_state).

#include "cli/app/command-line.h"
#include "config/state/config-handle.h"
#include "errors/error.h"

namespace cli {

errors::Result<config::state::ConfigHandle> init_config(const GlobalOptions& options,
                                                        bool keep_lua_state = true);

}  // namespace cli
