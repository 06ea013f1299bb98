#pragma once

// The start-up entry of every program: stores the configuration file named
// on the command line (which wins over a skip request), the skip request
// and the "name=value" overrides, then runs the first load. A failed load is
// not an error here: it is recorded in the state. Only overrides that do not
// give a valid configuration fail the start-up.

#include <filesystem>
#include <optional>
#include <vector>

#include "config/load/load-settings.h"
#include "config/state/config-state.h"
#include "errors/error.h"

namespace config::state {

struct CommonInitOptions {
  std::optional<std::filesystem::path> config_file;
  std::vector<load::OverridePair> overrides;
  bool skip_config = false;
  // See LoadInputs::keep_lua_state and LoadInputs::reads_layer_options.
  bool keep_lua_state = true;
  bool reads_layer_options = true;
  // False for a program that exits once it has read the configuration
  // (ConfigState::never_watch).
  bool watch_files = true;
};

// `state` must have its load inputs installed.
errors::Result<void> common_init(const CommonInitOptions& options,
                                 ConfigState& state = config_state());

}  // namespace config::state
