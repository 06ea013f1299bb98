// Installing the Lua side of configuration loading.

#include "lua-api/startup/config-loading.h"

#include <mutex>

#include "config/state/config-state.h"
#include "lua-api/corvane/core-functions.h"
#include "lua-api/corvane/lua-context.h"

namespace lua_api {

// Wires configuration loading to Lua once per process, on which common_init relies before the
// first load.
void install_config_loading() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Only stored here: the lambda builds a context for the given file when a load calls it, so
    // installing evaluates no script.
    config::state::config_state().set_load_inputs(
        config::load::LoadInputs::from_process([](const std::filesystem::path& file) {
          return make_lua_context(file);
        }));
    set_reload_configuration_handler([] { config::state::reload(); });
  });
}

errors::Result<void> common_init(const config::state::CommonInitOptions& options) {
  install_config_loading();
  return config::state::common_init(options);
}

}  // namespace lua_api
