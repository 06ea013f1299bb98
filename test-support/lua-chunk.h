#pragma once

// Running a piece of Lua in a test: compiles `code` (chunk name "=test") and
// calls it, leaving `results` values on the stack, or returns the error text.
// Header-only, so only tests of Lua libraries pull in Lua.
//
//   ASSERT_TRUE(test_support::run_lua_chunk(L, "return {1, 2}", 1));

#include <expected>
#include <string>
#include <string_view>

#include <lua.hpp>

namespace test_support {

inline std::expected<void, std::string> run_lua_chunk(lua_State* L, std::string_view code,
                                                      int results = 0) {
  if (luaL_loadbufferx(L, code.data(), code.size(), "=test", "t") != LUA_OK ||
      lua_pcall(L, 0, results, 0) != LUA_OK) {
    std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(non-string error)";
    lua_pop(L, 1);
    return std::unexpected(text);
  }
  return {};
}

}  // namespace test_support
