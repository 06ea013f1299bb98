// The bootstrap's steps in their order.

#include "lua-api/startup/bootstrap.h"

#include "config/frontend/version-info.h"
#include "startup-env/environment-cleanup.h"
#include "startup-env/logger.h"
#include "startup-env/panic-hook.h"

namespace lua_api {

// Brings up logging and the panic hook ahead of the environment changes, and registers the module
// setups without running them here.
void bootstrap(const std::vector<lua_support::ContextSetupFunc>& module_setups) {
  config::assign_version_info(kBuildVersion, kTargetTriple);
  startup_env::setup_logger();
  startup_env::install_panic_hook();
  startup_env::set_executable_vars();
  startup_env::fixup_appimage();
  startup_env::fixup_snap();
  // Walking the vector front to back hands the caller's order on to the registry.
  for (const auto& setup : module_setups) lua_support::add_context_setup_func(setup);
  startup_env::remove_parent_terminal_variables();
}

}  // namespace lua_api
