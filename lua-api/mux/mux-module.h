#pragma once

// The `corvane.mux` module: windows, tabs, panes and domains looked up by
// id (domains also by name), all windows and domains, the workspaces (list,
// switch, rename), the default domain, and `spawn_window`, which suspends
// the caller while a new window is made. Every function fails with "cannot
// get Mux!?" where no Mux is installed.
//
//   lua_support::add_context_setup_func(lua_api::register_mux_module);

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api {

errors::Result<void> register_mux_module(lua_State* L);

}  // namespace lua_api
