#pragma once

// corvane.GLOBAL: one tree of plain data for the whole process, created
// empty with the first Lua context and kept until the process ends. Every
// Lua context (the configuration, each reload, override contexts), on any
// thread, gets its own object over the same root, so scripts keep state in
// it across reloads and share it between contexts. Nothing is written to
// disk.
//
//   lua_support::add_context_setup_func(lua_api::share_data::register_module);

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api::share_data {

// The context setup function: stores a new object over the root under
// "GLOBAL" in the corvane module table. Fails with the module's failure.
errors::Result<void> register_module(lua_State* L);

}  // namespace lua_api::share_data
