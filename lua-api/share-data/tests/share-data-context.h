#pragma once

// Lua contexts for the shared-data tests, built the way the programs build
// them: the setup function is registered once per process and every context
// made afterwards runs it. The tree is shared by the whole test process, so
// each test keeps its data under its own key, the global `K` of a context
// made with `for_test`.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <string_view>

#include "lua-api/corvane/lua-context.h"
#include "lua-api/share-data/share-data.h"
#include "lua-support/module-registry.h"
#include "test-support/lua-chunk.h"

namespace lua_api::share_data::test {

inline errors::Result<lua_support::LuaContext> new_context() {
  static std::once_flag once;
  std::call_once(once, [] { lua_support::add_context_setup_func(register_module); });
  return make_lua_context("", LuaSearchDirs{"/h", {"/c"}, "/d"});
}

// The key of the running test.
inline std::string test_key() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

// A new context with `G` (its corvane.GLOBAL) and `K` (the test's key) set
// as globals.
inline lua_support::LuaContext for_test() {
  auto made = new_context();
  EXPECT_TRUE(made) << made.error().to_string();
  if (!made) return nullptr;
  lua_State* L = (*made)->get();
  const std::string key = test_key();
  lua_pushlstring(L, key.data(), key.size());
  lua_setglobal(L, "K");
  auto ran = test_support::run_lua_chunk(L, "G = require('corvane').GLOBAL");
  EXPECT_TRUE(ran) << ran.error();
  return *made;
}

// Runs `code`; a Lua error fails the test with its text.
inline void run(const lua_support::LuaContext& lua, std::string_view code) {
  ASSERT_TRUE(lua);
  auto ran = test_support::run_lua_chunk(lua->get(), code);
  ASSERT_TRUE(ran) << ran.error() << "\nin:\n" << code;
}

// The message of the error that `code` raises, or "(no error)".
inline std::string error_of(const lua_support::LuaContext& lua, std::string_view code) {
  if (!lua) return "(no context)";
  lua_State* L = lua->get();
  auto ran = test_support::run_lua_chunk(L, code);
  return ran ? std::string("(no error)") : ran.error();
}

}  // namespace lua_api::share_data::test
