#pragma once

// The Lua 5.4 state that every script, callback and module runs in, owned
// through a shared handle (a "Lua context"), and the small stack helpers that
// the rest of the Lua code builds on.
//
// The Lua library is a C build: its errors unwind with longjmp, which skips
// C++ destructors. Code here therefore never lets a Lua error cross a C++
// frame that owns anything: metamethods and user functions run under
// lua_pcall (call_protected), and functions exposed to Lua report failures
// as values that the entry point of lua-function.h raises once every C++
// object of the call is gone.
//
//   auto lua = lua_support::LuaState::create();
//   lua_State* L = (*lua)->get();

#include <memory>
#include <string>
#include <string_view>

#include <lua.hpp>

#include "errors/error.h"

namespace lua_support {

class LuaState {
 public:
  // A state with the standard libraries except `debug`. Native C modules
  // cannot be loaded: package.loadlib raises, the C searcher of
  // package.searchers reports that it is disabled and the one for
  // all-in-one C libraries finds nothing. package.path and
  // package.cpath keep only their absolute entries (search-path.h).
  static errors::Result<std::shared_ptr<LuaState>> create();

  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  lua_State* get() const { return state_; }

 private:
  explicit LuaState(lua_State* state) : state_(state) {}
  lua_State* state_;
};

// One Lua context, shared by whoever holds it; used by one thread at a time.
using LuaContext = std::shared_ptr<LuaState>;

// Restores the stack top on scope exit.
class StackGuard {
 public:
  explicit StackGuard(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
  ~StackGuard() { lua_settop(L_, top_); }
  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;

 private:
  lua_State* L_;
  int top_;
};

// The kind name of the value at `index`: "nil", "boolean", "lightuserdata",
// "integer", "number", "string", "table", "function", "thread", "userdata".
std::string_view kind_name(lua_State* L, int index);

// The text of the error object on top of the stack (a string, a value with
// __tostring, or a description of its type); pops it.
std::string pop_error_text(lua_State* L);

// lua_pcall that returns the error text instead of leaving it on the stack.
// On success the results are on the stack as with lua_pcall.
errors::Result<void> call_protected(lua_State* L, int nargs, int nresults);

// Makes room for `slots` more values; fails with "Lua stack overflow".
errors::Result<void> ensure_stack(lua_State* L, int slots);

// Named registry values (keys are texts in the registry table).
void push_registry_value(lua_State* L, std::string_view key);
// Pops the value on top of the stack into the registry under `key`.
void set_registry_value(lua_State* L, std::string_view key);

}  // namespace lua_support
