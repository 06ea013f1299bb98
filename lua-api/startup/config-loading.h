#pragma once

// Where configuration loading meets the Lua modules: the process-wide
// configuration state loads in Lua contexts built by make_lua_context over
// the process's directories, and corvane.reload_configuration() reloads it.
//
//   lua_api::bootstrap(modules);
//   if (auto started = lua_api::common_init({file, overrides, skip}); !started) ...

#include "config/state/common-init.h"
#include "errors/error.h"

namespace lua_api {

// Installs the load inputs and the reload handler; idempotent.
void install_config_loading();

// install_config_loading, then config::state::common_init.
errors::Result<void> common_init(const config::state::CommonInitOptions& options);

}  // namespace lua_api
