#pragma once

// Running a piece of Lua in a test as a coroutine that is resumed until it
// ends, blocking through each wait of the asynchronous functions it calls
// (lua-support/async-function.h). Leaves `results` values on the stack, or
// returns the error text. Header-only, like lua-chunk.h.
//
//   ASSERT_TRUE(test_support::run_lua_coroutine(L, "return corvane.read_dir(dir)", 1));

#include <expected>
#include <string>
#include <string_view>

#include <lua.hpp>

#include "lua-support/async-function.h"

namespace test_support {

inline std::expected<void, std::string> run_lua_coroutine(lua_State* L, std::string_view code,
                                                          int results = 0) {
  if (luaL_loadbufferx(L, code.data(), code.size(), "=test", "t") != LUA_OK) {
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return std::unexpected(std::move(text));
  }
  auto ran = lua_support::call_blocking(L, 0, results);
  if (!ran) return std::unexpected(ran.error().to_string());
  return {};
}

}  // namespace test_support
