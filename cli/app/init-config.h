#pragma once

// Loading the configuration the global options select, for the subcommands
// that need it: then the configured resource limits, and SSH_AUTH_SOCK from
// `default_ssh_auth_sock` when it is set. A process loads it once: a later
// call gives the configuration of the first.

#include "cli/app/command-line.h"
#include "config/state/config-handle.h"
#include "errors/error.h"

namespace cli {

enum class ConfigUse {
  // Keeps the load's Lua state and everything the built-in layer sets.
  Program,
  // The cli subcommands: they run no Lua after the load
  // (LoadInputs::keep_lua_state), read no key bindings, the only options the
  // built-in layer sets (LoadInputs::reads_layer_options), and end without
  // reloading, so they watch no files (ConfigState::never_watch).
  CliSubcommand,
};

errors::Result<config::state::ConfigHandle> init_config(const GlobalOptions& options,
                                                        ConfigUse use = ConfigUse::Program);

}  // namespace cli
