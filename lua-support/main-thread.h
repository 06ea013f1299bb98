#pragma once

// The main thread's current Lua context. Every successful configuration load
// sends the context it evaluated into one process-wide pipe; the main thread
// takes the newest from there whenever it asks for its context, so events
// always run in the context of the latest configuration.
//
//   lua_support::mark_lua_main_thread();            // once, at start-up
//   lua_support::with_lua_config_on_main_thread([](LuaContext lua) { ... });

#include <utility>

#include "lua-support/lua-state.h"

namespace lua_support {

// Marks the calling thread as the main thread (its slot starts empty).
void mark_lua_main_thread();

// Whether the calling thread was marked as the main thread.
bool is_lua_main_thread();

// Hands a context to the main thread; any thread may call this.
void send_lua_context_to_main_thread(LuaContext context);

namespace detail {
// The main thread's current context after taking the newest one from the
// pipe (none when no load has succeeded yet). Stops the program when the
// calling thread was not marked as the main thread.
LuaContext current_main_thread_lua();
}  // namespace detail

// Calls `func` with the main thread's current context (possibly empty).
// Only valid on the main thread.
template <class F>
decltype(auto) with_lua_config_on_main_thread(F&& func) {
  return std::forward<F>(func)(detail::current_main_thread_lua());
}

}  // namespace lua_support
