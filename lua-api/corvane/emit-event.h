#pragma once

// A Lua event emission as a task of the executor: the program's event tasks
// await it on the main thread. Whenever a handler waits (a child process, a
// file system read, a pane split), the task sleeps until that wait
// completes, on whatever thread, and then resumes the handler where it
// stopped; other main-thread work runs meanwhile.
//
//   auto go_on = co_await lua_api::emit_event_task(lua, "user-var-changed", args);
//
// True when the default action may proceed, false when a handler prevented
// it, or the error of a handler.

#include <string>

#include "errors/error.h"
#include "executor/task/task.h"
#include "lua-support/events.h"
#include "lua-support/lua-state.h"

namespace lua_api {

executor::Task<errors::Result<bool>> emit_event_task(lua_support::LuaContext context,
                                                     std::string name,
                                                     lua_support::EventArgs args);

}  // namespace lua_api
