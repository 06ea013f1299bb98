#pragma once

// The Lua object `Time`: a userdata holding its own copy of one instant,
// with the methods format (local time), format_utc and sun_times, and
// tostring "Time(utc: 2024-05-06T07:08:09.500+00:00)". No other
// metamethods: two objects are equal only when they are the same object.

#include "errors/error.h"
#include "lua-api/time-funcs/instant.h"
#include "lua-support/lua-state.h"

namespace lua_api::time_funcs {

// Pushes a new Time holding `instant`.
errors::Result<void> push_time(lua_State* L, const Instant& instant);

}  // namespace lua_api::time_funcs
