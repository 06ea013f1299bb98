#pragma once

// The setup functions of the Lua API modules that every program hands to
// the bootstrap, in the order every Lua context runs them.
//
//   lua_api::bootstrap(lua_api::program_lua_modules());
//
// Modules not built yet keep their places empty: colours, the multiplexer
// module, plugins and URLs.

#include <vector>

#include "lua-support/module-registry.h"

namespace lua_api {

std::vector<lua_support::ContextSetupFunc> program_lua_modules();

}  // namespace lua_api
