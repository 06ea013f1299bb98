#pragma once

// Lua functions whose work is a task of the executor. A call converts its
// arguments at once (a failure is raised before any work starts), then
// suspends the calling coroutine until the task has finished on the main
// thread, and returns what the task hands back or raises its error. Whoever
// runs the coroutine (an event emission) resumes it until it ends; a resume
// before the task is done simply suspends it again. A call from code that
// does not run as a coroutine fails with Lua's own yield error.
//
//   errors::Result<AsyncWork> split(lua_State* L) {
//     auto args = ...convert...;
//     return work_of(std::move(args));   // a task yielding a LuaResults
//   }
//   lua_pushcfunction(L, async_function<split>);

#include <functional>

#include "errors/error.h"
#include "executor/task/task.h"
#include "lua-support/lua-state.h"

namespace lua_api {

// Pushes the results of a finished call; returns their number.
using LuaResults = std::function<errors::Result<int>(lua_State* L)>;
using AsyncWork = executor::Task<errors::Result<LuaResults>>;
using AsyncBody = errors::Result<AsyncWork> (*)(lua_State* L);

// The text a call raises outside a coroutine.
inline constexpr const char* kNotInCoroutine = "attempt to yield from outside a coroutine";

namespace detail {
int start_async_call(lua_State* L, AsyncBody body);
}  // namespace detail

template <AsyncBody Body>
int async_function(lua_State* L) {
  return detail::start_async_call(L, Body);
}

}  // namespace lua_api
