#pragma once

// Running a piece of Lua in a test as a coroutine that is resumed until it
// ends, the way the runtime drives event handlers: for code that calls
// asynchronous functions (lua-support/async-function.h). Between resumes
// it sleeps until another call has finished. Leaves `results` values on
// the stack, or returns the error text. Header-only, like lua-chunk.h.
//
//   ASSERT_TRUE(test_support::run_lua_coroutine(L, "return corvane.read_dir(dir)", 1));

#include <chrono>
#include <expected>
#include <string>
#include <string_view>

#include <lua.hpp>

#include "lua-support/async-function.h"

namespace test_support {

inline std::expected<void, std::string> run_lua_coroutine(
    lua_State* L, std::string_view code, int results = 0,
    std::chrono::seconds patience = std::chrono::seconds(60)) {
  const int base = lua_gettop(L);
  lua_State* co = lua_newthread(L);
  auto failed = [&](std::string text) {
    lua_settop(L, base);
    return std::unexpected(std::move(text));
  };
  if (luaL_loadbufferx(co, code.data(), code.size(), "=test", "t") != LUA_OK) {
    return failed(lua_tostring(co, -1));
  }
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    const std::uint64_t finished = lua_support::async_completions();
    int count = 0;
    const int status = lua_resume(co, L, 0, &count);
    if (status == LUA_OK) {
      lua_settop(co, results);
      lua_xmove(co, L, results);
      lua_remove(L, base + 1);
      return {};
    }
    if (status != LUA_YIELD) {
      return failed(lua_tostring(co, -1) ? lua_tostring(co, -1) : "(non-string error)");
    }
    lua_pop(co, count);
    const auto now = std::chrono::steady_clock::now();
    if (now > deadline) return failed("the coroutine never ended");
    lua_support::wait_for_async_completion(
        finished, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
  }
}

}  // namespace test_support
