#pragma once

// What the whole-load tests share: clearing the process-wide load settings
// and the two variables a load writes, and load inputs over a test's own
// home and configuration directories with real Lua contexts.

#include <filesystem>
#include <vector>

#include "config/load/candidates.h"
#include "config/load/config-loader.h"
#include "config/load/load-settings.h"
#include "lua-api/corvane/lua-context.h"
#include "startup-env/environment.h"

namespace config::load::load_testing {

inline void reset_process_state() {
  set_config_file_override(std::nullopt);
  set_config_skip(false);
  store_config_overrides({});
  startup_env::env_unset(kConfigFileVariable);
  startup_env::env_unset(kConfigDirVariable);
}

// Lua modules are searched in the same directories; plugins under `data_dir`.
inline LoadInputs test_inputs(const std::filesystem::path& home,
                              std::vector<std::filesystem::path> config_dirs,
                              const std::filesystem::path& data_dir) {
  lua_api::LuaSearchDirs search{home, config_dirs, data_dir};
  return {home, std::move(config_dirs), [search](const std::filesystem::path& file) {
            return lua_api::make_lua_context(file, search);
          }};
}

}  // namespace config::load::load_testing
