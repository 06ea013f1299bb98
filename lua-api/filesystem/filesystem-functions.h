#pragma once

// The file system functions of the corvane module: `read_dir` lists one
// directory, `glob` finds the paths matching a wildcard pattern. Both wait
// for the file system on the pool for blocking work, so the thread that
// owns the Lua state is never blocked; they answer a list of UTF-8 paths
// and fail the call as a whole rather than return part of a list.
//
//   lua_support::add_context_setup_func(lua_api::filesystem::register_module);

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api::filesystem {

// Sets read_dir, then glob, in the corvane module table.
errors::Result<void> register_module(lua_State* L);

}  // namespace lua_api::filesystem
