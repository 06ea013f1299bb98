#pragma once

// Lua contexts for the time tests, built the way the programs build them:
// the setup function is registered once per process and every context made
// afterwards runs it.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <string_view>

#include "lua-api/corvane/lua-context.h"
#include "lua-api/time-funcs/time-functions.h"
#include "lua-support/module-registry.h"
#include "test-support/lua-chunk.h"
#include "test-support/lua-coroutine.h"

namespace lua_api::time_funcs::test {

class TimeLuaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::once_flag once;
    std::call_once(once, [] { lua_support::add_context_setup_func(register_module); });
    auto made = make_lua_context("", LuaSearchDirs{"/h", {"/c"}, "/d"});
    ASSERT_TRUE(made) << made.error().to_string();
    lua_ = *made;
    L = lua_->get();
    auto ran = test_support::run_lua_chunk(L, "corvane = require 'corvane'");
    ASSERT_TRUE(ran) << ran.error();
  }

  // The text of the one value `code` returns (through tostring), or the
  // error text prefixed by "error: ". Runs as a coroutine, as handlers run.
  std::string run(std::string_view code) {
    lua_support::StackGuard guard(L);
    auto ran = test_support::run_lua_coroutine(L, code, 1);
    if (!ran) return "error: " + ran.error();
    return luaL_tolstring(L, -1, nullptr);
  }

  lua_support::LuaContext lua_;
  lua_State* L = nullptr;
};

}  // namespace lua_api::time_funcs::test
