#pragma once

// The corvane.procinfo module: `pid` (the running program's process id),
// `get_info_for_pid` (a snapshot of a process and all its descendants as a
// plain table), `current_working_dir_for_pid` and `executable_path_for_pid`.
// Each call reads /proc afresh on the calling thread; a process that does
// not exist or cannot be read gives nil, and only a bad process id argument
// raises an error.
//
//   lua_support::add_context_setup_func(lua_api::procinfo::register_module);

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api::procinfo {

// Sets pid, get_info_for_pid, current_working_dir_for_pid and
// executable_path_for_pid, in that order, in corvane.procinfo.
errors::Result<void> register_module(lua_State* L);

}  // namespace lua_api::procinfo
