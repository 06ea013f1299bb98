#pragma once

// The time module: corvane.time.now, parse_rfc3339 and parse, which give
// Time objects (time-object.h), call_after (scheduled-callbacks.h),
// and in the corvane table itself sleep_ms,
// which suspends the calling coroutine for a number of milliseconds, and
// strftime and strftime_utc, which format the current instant. Failures
// are raised as Lua errors.
//
//   lua_support::add_context_setup_func(lua_api::time_funcs::register_module);

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api::time_funcs {

// The setup function every Lua context runs.
errors::Result<void> register_module(lua_State* L);

}  // namespace lua_api::time_funcs
