#pragma once

// Lua functions whose work is a task of the executor, on the frame of
// lua-support/async-function.h. A call converts its arguments at once (a
// failure is raised before any work starts), starts the task on the main
// thread and suspends the calling coroutine on its completion; the resume
// after that returns what the task handed back or raises its error. A call
// from code that cannot yield fails with Lua's own yield error and starts
// nothing; a coroutine dropped while it waits cancels the task.
//
//   errors::Result<AsyncWork> split(lua_State* L) {
//     auto args = ...convert...;
//     return work_of(std::move(args));   // a task yielding a LuaResults
//   }
//   lua_pushcfunction(L, async_function<split>);

#include <functional>

#include "errors/error.h"
#include "executor/task/task.h"
#include "lua-support/async-function.h"
#include "lua-support/lua-state.h"

namespace lua_api {

// Pushes the results of a finished call; returns their number.
using LuaResults = std::function<errors::Result<int>(lua_State* L)>;
using AsyncWork = executor::Task<errors::Result<LuaResults>>;
using AsyncBody = errors::Result<AsyncWork> (*)(lua_State* L);

namespace detail {
errors::Result<lua_support::AsyncCall> start_task_call(lua_State* L,
                                                       errors::Result<AsyncWork> work);

template <AsyncBody Body>
errors::Result<lua_support::AsyncCall> task_call(lua_State* L) {
  return start_task_call(L, Body(L));
}
}  // namespace detail

template <AsyncBody Body>
int async_function(lua_State* L) {
  return lua_support::async_lua_function<detail::task_call<Body>>(L);
}

}  // namespace lua_api
