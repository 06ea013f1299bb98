#pragma once

// A Lua state with the module registered and the corvane table in the global
// `corvane`, for the tests that call the module from Lua.

#include <gtest/gtest.h>

#include <string>

#include "lua-api/vantile-funcs/vantile-funcs.h"
#include "lua-support/lua-state.h"
#include "test-support/lua-chunk.h"

namespace lua_api::vantile_funcs {

class ModuleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto lua = lua_support::LuaState::create();
    ASSERT_TRUE(lua) << lua.error().to_string();
    lua_ = std::move(*lua);
    auto registered = register_module(L());
    ASSERT_TRUE(registered) << registered.error().to_string();
    ASSERT_TRUE(test_support::run_lua_chunk(L(), "corvane = require 'corvane'"));
  }

  lua_State* L() const { return lua_->get(); }

  // What `expression` gives, as tostring shows it, or "error: " and the
  // error text.
  std::string eval(const std::string& expression) {
    auto ran = test_support::run_lua_chunk(L(), "return tostring(" + expression + ")", 1);
    if (!ran) return "error: " + ran.error();
    std::size_t len = 0;
    const char* s = lua_tolstring(L(), -1, &len);
    std::string text(s, len);
    lua_pop(L(), 1);
    return text;
  }

  void expect_lua(const std::string& code) {
    auto ran = test_support::run_lua_chunk(L(), code);
    EXPECT_TRUE(ran) << ran.error();
  }

 private:
  lua_support::LuaContext lua_;
};

}  // namespace lua_api::vantile_funcs
