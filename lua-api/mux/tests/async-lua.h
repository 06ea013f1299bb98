#pragma once

// Running Lua that calls asynchronous methods in the tests of the Lua
// objects: the code runs as a coroutine that is resumed whenever it
// suspends, with the event loop turning in between, as an event emission
// would drive it.

#include <chrono>
#include <string>
#include <string_view>

#include "lua-api/mux/tests/mux-lua-fixture.h"

namespace lua_api::testing {

class AsyncLuaFixture : public MuxLuaFixture {
 protected:
  // The first result of `code` through tostring ("" when there is none), or
  // "error: {text}".
  std::string eval_async(std::string_view code) {
    lua_support::StackGuard guard(L());
    lua_State* co = lua_newthread(L());
    if (luaL_loadbufferx(co, code.data(), code.size(), "=test", "t") != LUA_OK) {
      return std::string("error: ") + lua_tostring(co, -1);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int results = 0;
    int status = LUA_OK;
    while ((status = lua_resume(co, L(), 0, &results)) == LUA_YIELD) {
      lua_pop(co, results);
      if (std::chrono::steady_clock::now() > until) return "error: still suspended";
      loop_->turn(std::chrono::milliseconds(10));
    }
    if (status != LUA_OK) {
      const char* text = lua_tostring(co, -1);
      return std::string("error: ") + (text ? text : "(not a string)");
    }
    if (results == 0) return "";
    std::size_t len = 0;
    const char* text = luaL_tolstring(co, -results, &len);
    return std::string(text, len);
  }
};

}  // namespace lua_api::testing
