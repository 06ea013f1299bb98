// Resuming the first handler of an event each time its wait completes.

#include "mux/domain/lua-callback.h"

#include <lua.hpp>

#include "executor/promise/promise.h"
#include "lua-support/async-function.h"
#include "lua-support/lua-error.h"
#include "lua-support/time-budget.h"

namespace mux {
namespace {

// Pushes a new thread holding the first handler; nil instead when there is
// none. Fails when the first entry is not a function.
errors::Result<bool> push_handler_thread(lua_State* L, const std::string& name) {
  if (auto room = lua_support::ensure_stack(L, 4); !room) return std::unexpected(room.error());
  lua_support::push_registry_value(L, "corvane-event-" + name);
  if (!lua_istable(L, -1) || lua_rawgeti(L, -1, 1) == LUA_TNIL) {
    lua_pop(L, lua_istable(L, -1) ? 2 : 1);
    return false;
  }
  if (!lua_isfunction(L, -1)) {
    auto failure = lua_support::conversion_error(lua_support::kind_name(L, -1), "function");
    lua_pop(L, 2);
    return std::unexpected(std::move(failure));
  }
  lua_State* co = lua_newthread(L);
  lua_rotate(L, -2, 1);  // the thread below the function
  lua_xmove(L, co, 1);
  lua_remove(L, -2);  // the handler table
  return true;
}

}  // namespace

executor::Task<errors::Result<void>> call_first_handler(
    lua_support::LuaContext lua, std::string name, lua_support::EventArgs args,
    std::function<errors::Result<void>(lua_State* L)> read) {
  lua_State* L = lua->get();
  auto pushed = push_handler_thread(L, name);
  if (!pushed) co_return std::unexpected(std::move(pushed.error()));
  if (!*pushed) {
    lua_support::StackGuard guard(L);
    lua_pushnil(L);
    co_return read(L);
  }
  lua_State* co = lua_tothread(L, -1);
  // Held by the registry while other code uses the stack between turns.
  const int thread_ref = luaL_ref(L, LUA_REGISTRYINDEX);
  struct Unref {
    lua_State* L;
    int ref;
    ~Unref() { luaL_unref(L, LUA_REGISTRYINDEX, ref); }
  } unref{L, thread_ref};
  int pass = args ? args(co) : 0;
  for (;;) {
    int count = 0;
    const int status = [&] {
      const auto budget = lua_support::main_thread_time_budget(co, "event handler '" + name + "'");
      return lua_resume(co, L, pass, &count);
    }();
    pass = 0;
    if (status == LUA_YIELD) {
      lua_pop(co, count);
      auto wait = lua_support::take_pending_wait(L);
      if (!wait) co_return errors::fail("attempt to yield from outside a coroutine");
      executor::Promise<bool> completed;
      auto future = completed.get_future();
      wait->on_complete([completed]() mutable { completed.result(true); });
      (void)co_await future;
      continue;
    }
    if (status != LUA_OK) co_return errors::fail(lua_support::pop_error_text(co));
    lua_support::StackGuard guard(L);
    if (!lua_checkstack(L, 2)) co_return errors::fail("Lua stack overflow");
    if (count == 0) {
      lua_pushnil(L);
    } else {
      lua_settop(co, lua_gettop(co) - count + 1);
      lua_xmove(co, L, 1);
    }
    co_return read(L);
  }
}

}  // namespace mux
