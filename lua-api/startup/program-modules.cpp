// The module list of the programs.

#include "lua-api/startup/program-modules.h"

#include "lua-api/battery/battery-functions.h"
#include "lua-api/color-funcs/color-functions.h"
#include "lua-api/filesystem/filesystem-functions.h"
#include "lua-api/logging/logging-functions.h"
#include "lua-api/mux/mux-module.h"
#include "lua-api/plugin/plugin-functions.h"
#include "lua-api/procinfo/procinfo-functions.h"
#include "lua-api/serialization/serde-functions.h"
#include "lua-api/share-data/share-data.h"
#include "lua-api/spawn-funcs/spawn-funcs.h"
#include "lua-api/ssh-hosts/ssh-host-functions.h"
#include "lua-api/time-funcs/time-functions.h"
#include "lua-api/url-funcs/url-functions.h"
#include "lua-api/vantile-funcs/vantile-funcs.h"

namespace lua_api {

// Builds the list of module setup functions afresh on each call and runs none of them; bootstrap
// registers them in the order written here. A new module needs its include above and its entry
// below, or contexts prepared by the bootstrap lack its functions.
std::vector<lua_support::ContextSetupFunc> program_lua_modules() {
  // Entries are plain functions convertible to ContextSetupFunc, and reordering them changes the
  // order of setup in each context.
  return {
      battery::register_module,
      vantile_funcs::register_module,  // text formatting
      logging::register_module,
      procinfo::register_module,
      filesystem::register_module,
      serialization::register_module,
      ssh_hosts::register_module,
      spawn_funcs::register_module,  // child processes
      share_data::register_module,
      time_funcs::register_module,
      url_funcs::register_module,
      color_funcs::register_module,
      plugin::register_module,
      register_mux_module,
  };
}

}  // namespace lua_api
