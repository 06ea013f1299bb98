#pragma once

// The configuration's own functions that a domain calls (an exec domain's
// command fix-up and label): the first handler of an event, run as a
// coroutine so that it may wait (run a child process, sleep, read a file).
// While it waits, the calling task sleeps and the main thread goes on; the
// handler resumes once the wait completes.
//
//   auto done = co_await call_first_handler(lua, name, args, [&](lua_State* L) {
//     ...read the first result at the top of L's stack...
//   });

#include <functional>
#include <string>

#include "errors/error.h"
#include "executor/task/task.h"
#include "lua-support/events.h"
#include "lua-support/lua-state.h"

namespace mux {

// `read` is called with the handler's first result on top of the stack
// (nil when the handler returned nothing or none is registered); the
// failure of the handler, or of `read`, is the result.
executor::Task<errors::Result<void>> call_first_handler(
    lua_support::LuaContext lua, std::string name, lua_support::EventArgs args,
    std::function<errors::Result<void>(lua_State* L)> read);

}  // namespace mux
