#pragma once

// A Lua state with the child-process functions, for the tests of this area:
// runs code as a coroutine that may wait and shows its results as one text.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "errors/error.h"
#include "lua-api/spawn-funcs/spawn-funcs.h"
#include "lua-support/async-function.h"
#include "lua-support/lua-state.h"

namespace lua_api::spawn_funcs::testing {

// show(...) writes each value as Lua's tostring does, strings as %q with
// "\n" for a line feed, separated by spaces.
inline constexpr std::string_view kShow = R"(
  corvane = require 'corvane'
  function show(...)
    local parts = {}
    for i = 1, select('#', ...) do
      local v = select(i, ...)
      if type(v) == 'string' then
        parts[i] = (string.format('%q', v):gsub('\\\n', '\\n'))
      else
        parts[i] = tostring(v)
      end
    end
    return table.concat(parts, ' ')
  end
)";

class SpawnLua {
 public:
  SpawnLua() {
    auto created = lua_support::LuaState::create();
    EXPECT_TRUE(created);
    lua_ = *created;
    auto registered = register_module(L());
    EXPECT_TRUE(registered) << registered.error().to_string();
    auto shown = run(kShow);
    EXPECT_TRUE(shown) << shown.error().to_string();
  }

  lua_State* L() const { return lua_->get(); }
  const lua_support::LuaContext& context() const { return lua_; }

  // Runs `code` as a coroutine, blocking while it waits; its first result
  // through tostring (empty when it returns nothing).
  errors::Result<std::string> run(std::string_view code) const {
    lua_support::StackGuard guard(L());
    if (luaL_loadbufferx(L(), code.data(), code.size(), "=test", "t") != LUA_OK) {
      return errors::fail(lua_support::pop_error_text(L()));
    }
    auto called = lua_support::call_blocking(L(), 0, 1);
    if (!called) return std::unexpected(called.error());
    if (lua_isnil(L(), -1)) return std::string();
    std::size_t len = 0;
    const char* s = luaL_tolstring(L(), -1, &len);
    return std::string(s, len);
  }

 private:
  lua_support::LuaContext lua_;
};

// Waits for `done` to answer true, up to `timeout`.
template <class Done>
bool eventually(Done done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace lua_api::spawn_funcs::testing
