// Suspending Lua functions on a completion, and a blocking driver.

#include "lua-support/async-function.h"

#include <chrono>
#include <new>
#include <string>
#include <utility>

#include "lua-support/time-budget.h"

namespace lua_support {

namespace {

constexpr const char* kCallMetatable = "corvane-async-call";
constexpr const char* kWaitMetatable = "corvane-async-wait";
constexpr std::string_view kPendingWait = "corvane-pending-wait";

using WaitHandle = std::shared_ptr<AsyncWait>;

template <class T>
int destroy_userdata(lua_State* L) {
  static_cast<T*>(lua_touserdata(L, 1))->~T();
  return 0;
}

template <class T>
void push_userdata(lua_State* L, T value, const char* metatable) {
  void* memory = lua_newuserdatauv(L, sizeof(T), 0);
  new (memory) T(std::move(value));
  if (luaL_newmetatable(L, metatable)) {
    lua_pushcfunction(L, destroy_userdata<T>);
    lua_setfield(L, -2, "__gc");
  }
  lua_setmetatable(L, -2);
}

void push_text(lua_State* L, const std::string& text) {
  lua_pushlstring(L, text.data(), text.size());
}

// The texts Lua itself gives when a function yields where it cannot.
std::string yield_error_text(lua_State* L) {
  const bool main_thread = lua_pushthread(L) == 1;
  lua_pop(L, 1);
  return main_thread ? "attempt to yield from outside a coroutine"
                     : "attempt to yield across a C-call boundary";
}

int step(lua_State* L, int call_index);

int resume_async(lua_State* L, int, lua_KContext call_index) {
  // Values handed to the resume carry no meaning here.
  lua_settop(L, static_cast<int>(call_index));
  return step(L, static_cast<int>(call_index));
}

// Finishes the call whose userdata is at `call_index` when its work is
// complete, else suspends the coroutine on it. No C++ object may be alive
// where Lua raises or yields (both unwind with longjmp).
int step(lua_State* L, int call_index) {
  enum class Next { Raise, Return, Suspend } next;
  int count = 0;
  {
    auto* call = static_cast<AsyncCall*>(lua_touserdata(L, call_index));
    if (call->wait->is_complete()) {
      auto finished = call->finish(L);
      if (finished) {
        count = *finished;
        next = Next::Return;
      } else {
        push_text(L, finished.error().to_string());
        next = Next::Raise;
      }
    } else if (!lua_isyieldable(L)) {
      push_text(L, yield_error_text(L));
      next = Next::Raise;
    } else {
      push_userdata(L, call->wait, kWaitMetatable);
      set_registry_value(L, kPendingWait);
      next = Next::Suspend;
    }
  }
  switch (next) {
    case Next::Raise:
      return lua_error(L);
    case Next::Return:
      return count;
    case Next::Suspend:
      break;
  }
  return lua_yieldk(L, 0, call_index, resume_async);
}

}  // namespace

void AsyncWait::complete() {
  std::function<void()> callback;
  {
    std::lock_guard lock(mutex_);
    if (complete_) return;
    complete_ = true;
    callback = std::move(callback_);
  }
  completed_.notify_all();
  if (callback) callback();
}

bool AsyncWait::is_complete() const {
  std::lock_guard lock(mutex_);
  return complete_;
}

void AsyncWait::wait() const {
  std::unique_lock lock(mutex_);
  completed_.wait(lock, [this] { return complete_; });
}

void AsyncWait::on_complete(std::function<void()> callback) {
  {
    std::lock_guard lock(mutex_);
    if (!complete_) {
      callback_ = std::move(callback);
      return;
    }
  }
  callback();
}

errors::Result<void> check_may_wait(lua_State* L) {
  if (lua_isyieldable(L)) return {};
  return errors::fail(yield_error_text(L));
}

WaitHandle take_pending_wait(lua_State* L) {
  push_registry_value(L, kPendingWait);
  WaitHandle wait;
  if (auto* stored = static_cast<WaitHandle*>(luaL_testudata(L, -1, kWaitMetatable))) {
    wait = *stored;
  }
  lua_pop(L, 1);
  lua_pushnil(L);
  set_registry_value(L, kPendingWait);
  return wait;
}

errors::Result<void> call_blocking(lua_State* L, int nargs, int nresults) {
  if (auto room = ensure_stack(L, nresults + 2); !room) return room;
  lua_State* co = lua_newthread(L);
  // The thread goes below the function, which moves over with its arguments.
  lua_insert(L, -(nargs + 2));
  const int thread_index = lua_gettop(L) - nargs - 1;
  lua_xmove(L, co, nargs + 1);
  take_pending_wait(L);
  int pass = nargs;
  for (;;) {
    int count = 0;
    const int status = lua_resume(co, L, pass, &count);
    pass = 0;
    if (status == LUA_YIELD) {
      lua_pop(co, count);
      WaitHandle wait = take_pending_wait(L);
      if (!wait) {
        lua_settop(L, thread_index - 1);
        return errors::fail("attempt to yield from outside a coroutine");
      }
      const auto waited_from = std::chrono::steady_clock::now();
      wait->wait();
      extend_lua_time_budget(std::chrono::steady_clock::now() - waited_from);
      continue;
    }
    if (status != LUA_OK) {
      std::string text = pop_error_text(co);
      lua_settop(L, thread_index - 1);
      return errors::fail(std::move(text));
    }
    if (!lua_checkstack(L, count + nresults)) {
      lua_settop(L, thread_index - 1);
      return errors::fail("Lua stack overflow");
    }
    lua_xmove(co, L, count);
    lua_settop(L, thread_index + nresults);
    lua_remove(L, thread_index);
    return {};
  }
}

namespace detail {

int run_async(lua_State* L, AsyncFunctionBody body) {
  bool failed = false;
  {
    auto call = body(L);
    if (call) {
      push_userdata(L, std::move(*call), kCallMetatable);
    } else {
      push_text(L, call.error().to_string());
      failed = true;
    }
  }
  if (failed) return lua_error(L);
  return step(L, lua_gettop(L));
}

}  // namespace detail

}  // namespace lua_support
