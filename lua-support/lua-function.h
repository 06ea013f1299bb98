#pragma once

// Functions that Lua calls, written as C++ that returns its failures as
// values. The entry point raises the Lua error only after the C++ body and
// everything it owned have been destroyed, so no destructor is skipped by
// Lua's longjmp.
//
//   errors::Result<int> quote(lua_State* L) {
//     auto text = arg_text(L, 1);
//     if (!text) return std::unexpected(text.error());
//     ...push one result...
//     return 1;
//   }
//   lua_pushcfunction(L, lua_function<quote>);
//
// Bodies must not call Lua functions unprotected (use call_protected).

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_support {

using LuaFunctionBody = errors::Result<int> (*)(lua_State* L);
using LuaClosureBody = std::function<errors::Result<int>(lua_State* L)>;

namespace detail {
// Pushes the error text; returns whether the body failed.
inline bool run_body(lua_State* L, errors::Result<int> result, int& count) {
  if (result) {
    count = *result;
    return false;
  }
  std::string text = result.error().to_string();
  lua_pushlstring(L, text.data(), text.size());
  return true;
}
}  // namespace detail

template <LuaFunctionBody Body>
int lua_function(lua_State* L) {
  int count = 0;
  if (detail::run_body(L, Body(L), count)) return lua_error(L);
  return count;
}

// Pushes a Lua function that runs `body`; the body lives as long as the
// function value.
void push_closure(lua_State* L, LuaClosureBody body);

// "bad argument #{position}: {inner}".
errors::Error bad_argument(int position, const errors::Error& inner);

// A text argument: a string, or a number converted to its text. Anything
// else is a bad-argument error naming the position.
errors::Result<std::string> arg_text(lua_State* L, int position);

// A text argument as the Lua API modules take it: a string, which must be
// UTF-8, or a number as its text. Anything else fails as "bad argument
// #{position}: error converting Lua {kind} to String (expected string or
// number)"; bytes that are not UTF-8 name the first bad sequence instead.
errors::Result<std::string> arg_utf8_text(lua_State* L, int position);

}  // namespace lua_support
