#pragma once

// corvane.time.call_after(seconds, f): runs `f` once, later, on the main
// thread, as the only handler of a user-defined event. Calls made while the
// configuration script runs wait in the Lua state's pending list and are
// armed when the load has finished (after every reload, by one reload
// subscription of the process); calls made once the state has emitted
// events arm at once. An armed callback remembers the configuration
// generation it was armed under and is dropped, unrun, when a reload has
// replaced that generation by the time it is due.
//
//   register_scheduled_callbacks(L);   // in every new Lua state, by the time module
//   set call_after in corvane.time     // lua_function<call_after>

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api::time_funcs {

// Subscribes to reloads once per process; gives the state an empty pending
// list.
errors::Result<void> register_scheduled_callbacks(lua_State* L);

errors::Result<int> call_after(lua_State* L);

// Arms everything pending in `L` under the current generation and empties
// the list.
errors::Result<void> arm_pending_callbacks(lua_State* L);

}  // namespace lua_api::time_funcs
