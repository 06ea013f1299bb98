#pragma once

// A Lua context with corvane.color for the colour module's tests, and
// eval(): what an expression gives as text ("error: " and the message when
// it raises). Several results are joined with blanks; numbers are shown
// with %.6g unless they are integers.

#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "lua-api/color-funcs/color-functions.h"
#include "lua-api/corvane/lua-context.h"
#include "lua-support/module-registry.h"
#include "test-support/lua-chunk.h"

namespace lua_api::color_funcs {

inline constexpr std::string_view kColorPrelude = R"(
  color = require('corvane').color
  corvane = require('corvane')
  function show(...)
    local out = {}
    for i = 1, select('#', ...) do
      local v = select(i, ...)
      if math.type(v) == 'float' then
        out[#out + 1] = string.format('%.6g', v)
      else
        out[#out + 1] = tostring(v)
      end
    end
    return table.concat(out, ' ')
  end
)";

class ColorLuaTest : public testing::Test {
 protected:
  void SetUp() override {
    static std::once_flag once;
    std::call_once(once, [] { lua_support::add_context_setup_func(register_module); });
    auto made = make_lua_context("", LuaSearchDirs{"/h", {"/c"}, "/d"});
    ASSERT_TRUE(made) << made.error().to_string();
    lua_ = *made;
    L = lua_->get();
    auto ran = test_support::run_lua_chunk(L, kColorPrelude);
    ASSERT_TRUE(ran) << ran.error();
  }

  std::string eval(const std::string& expression) {
    lua_support::StackGuard guard(L);
    auto ran = test_support::run_lua_chunk(
        L,
        "local r = table.pack(pcall(function() return " + expression +
            " end)) if r[1] then return show(table.unpack(r, 2, r.n)) end "
            "return 'error: ' .. tostring(r[2])",
        1);
    if (!ran) return "chunk failed: " + ran.error();
    return lua_tostring(L, -1);
  }

  // Runs statements; the error text when they fail.
  std::string run(const std::string& code) {
    auto ran = test_support::run_lua_chunk(L, code);
    return ran ? "" : ran.error();
  }

  lua_support::LuaContext lua_;
  lua_State* L = nullptr;
};

}  // namespace lua_api::color_funcs
