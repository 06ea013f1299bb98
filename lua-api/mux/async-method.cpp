// Suspending a Lua coroutine on a task of the executor.

#include "lua-api/mux/async-method.h"

#include <exception>
#include <new>
#include <optional>
#include <string>

#include "executor/schedule/spawn.h"

namespace lua_api {
namespace {

constexpr const char* kCallMetatable = "lua_api.AsyncCall";

// The running task of one call, kept on the suspended coroutine's stack; a
// coroutine collected before the task ends takes the task with it.
struct AsyncCall {
  std::optional<executor::JoinHandle<errors::Result<LuaResults>>> handle;
};

int collect_call(lua_State* L) {
  static_cast<AsyncCall*>(lua_touserdata(L, 1))->~AsyncCall();
  return 0;
}

AsyncCall* push_call_slot(lua_State* L) {
  void* memory = lua_newuserdatauv(L, sizeof(AsyncCall), 0);
  auto* call = new (memory) AsyncCall();
  if (luaL_newmetatable(L, kCallMetatable)) {
    lua_pushcfunction(L, collect_call);
    lua_setfield(L, -2, "__gc");
  }
  lua_setmetatable(L, -2);
  return call;
}

int finish_call(lua_State* L, int, lua_KContext) {
  auto* call = static_cast<AsyncCall*>(lua_touserdata(L, 1));
  if (!call->handle->is_finished()) return lua_yieldk(L, 0, 0, finish_call);
  int count = 0;
  bool failed = false;
  {
    std::string text;
    try {
      errors::Result<LuaResults> outcome = call->handle->take();
      call->handle.reset();
      errors::Result<int> pushed =
          outcome ? (*outcome)(L) : errors::Result<int>(std::unexpected(outcome.error()));
      if (pushed) {
        count = *pushed;
      } else {
        text = pushed.error().to_string();
        failed = true;
      }
    } catch (const std::exception& e) {
      text = e.what();
      failed = true;
    }
    if (failed) lua_pushlstring(L, text.data(), text.size());
  }
  if (failed) return lua_error(L);
  return count;
}

}  // namespace

namespace detail {

int start_async_call(lua_State* L, AsyncBody body) {
  luaL_checkstack(L, 4, nullptr);
  // Made before the body runs, so that no allocation can fail while the
  // work is held; parked in the registry so the arguments keep their places.
  AsyncCall* call = push_call_slot(L);
  const int slot = luaL_ref(L, LUA_REGISTRYINDEX);
  bool failed = false;
  {
    errors::Result<AsyncWork> work = body(L);
    if (!work) {
      std::string text = work.error().to_string();
      lua_pushlstring(L, text.data(), text.size());
      failed = true;
    } else if (!lua_isyieldable(L)) {
      lua_pushstring(L, kNotInCoroutine);
      failed = true;
    } else {
      call->handle.emplace(executor::spawn(std::move(*work)));
    }
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot);
  luaL_unref(L, LUA_REGISTRYINDEX, slot);
  if (failed) {
    lua_pop(L, 1);
    return lua_error(L);
  }
  if (lua_gettop(L) > 1) lua_replace(L, 1);
  lua_settop(L, 1);
  return lua_yieldk(L, 0, 0, finish_call);
}

}  // namespace detail
}  // namespace lua_api
