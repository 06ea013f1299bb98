// The configuration builder: strict and lenient assignments.

#include <gtest/gtest.h>

#include "dynamic-value/error.h"
#include "lua-api/corvane/lua-context.h"
#include "lua-support/lua-convert.h"
#include "test-support/lua-chunk.h"

namespace lua_api {
namespace {

class ConfigBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto lua = make_lua_context("/c/cfg.lua", LuaSearchDirs{"/h", {"/c"}, "/d"});
    ASSERT_TRUE(lua) << lua.error().to_string();
    lua_ = *lua;
    L = lua_->get();
  }

  // Runs `code` and returns its error text, or "" on success, with the
  // conversion warnings reported meanwhile.
  std::pair<std::string, std::vector<std::string>> run(std::string_view code) {
    auto [result, warnings] = dynamic_value::capture_conversion_warnings(
        [&] { return test_support::run_lua_chunk(L, code); });
    return {result ? std::string() : result.error(), warnings};
  }

  lua_support::LuaContext lua_;
  lua_State* L = nullptr;
};

TEST_F(ConfigBuilderTest, KnownOptionsAreStored) {
  auto [error, warnings] = run(R"(
    local config = require('corvane').config_builder()
    config.font_size = 12
    assert(rawget(config, 'font_size') == 12 and config.font_size == 12)
    config.scrollback_lines = 100
    config.font_size = 'no check once stored'
    assert(config.font_size == 'no check once stored')
    assert(config.never_set == nil)
    assert(type(config.set_strict_mode) == 'function')
    built = config
  )");
  EXPECT_EQ(error, "");
  EXPECT_TRUE(warnings.empty());
  lua_getglobal(L, "built");
  lua_pushnil(L);
  lua_setfield(L, -2, "font_size");
  auto tree = lua_support::lua_value_to_dynamic(L, -1);
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->debug_string(), "{\"scrollback_lines\": 100}");
  lua_pop(L, 1);
}

TEST_F(ConfigBuilderTest, StrictModeFollowsLuaTruth) {
  struct Case {
    const char* call;  // how set_strict_mode is called, or "" for not at all
    bool strict;
  };
  const Case cases[] = {
      {"", true},
      {"config:set_strict_mode(true)", true},
      {"config:set_strict_mode(1)", true},
      {"config:set_strict_mode(false)", false},
      {"config:set_strict_mode(nil)", false},
      {"config:set_strict_mode()", false},
  };
  for (const Case& c : cases) {
    auto [error, warnings] =
        run(std::string("local config = require('corvane').config_builder()\n") + c.call +
            "\nconfig.fnot_size = 3\nassert(config.fnot_size == nil)");
    if (c.strict) {
      EXPECT_NE(error.find("error converting Lua table to Config (Config::from_dynamic: "),
                std::string::npos)
          << c.call << ": " << error;
      EXPECT_NE(error.find("fnot_size"), std::string::npos) << error;
    } else {
      EXPECT_EQ(error, "") << c.call;
      ASSERT_EQ(warnings.size(), 2u) << c.call;
      EXPECT_NE(warnings[0].find("fnot_size"), std::string::npos) << warnings[0];
      EXPECT_EQ(warnings[1],
                "Attempted to set invalid config option `fnot_size` at:\n"
                "    [1] test:3 \n");
    }
  }
}

TEST_F(ConfigBuilderTest, LenientWarningNamesTheCallStack) {
  auto [error, warnings] = run(R"(local config = require('corvane').config_builder()
config:set_strict_mode(false)
local function apply(c)
  c.bogus = 1
end
apply(config)
)");
  EXPECT_EQ(error, "");
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[1],
            "Attempted to set invalid config option `bogus` at:\n"
            "    [1] test:4 local apply\n"
            "    [2] test:6 \n");
}

TEST_F(ConfigBuilderTest, WrongTypesRaiseInBothModes) {
  for (const char* mode : {"true", "false"}) {
    auto [error, warnings] = run(std::string("local config = require('corvane').config_builder()\n"
                                             "config:set_strict_mode(") +
                                 mode + ")\nconfig.font_size = 'big'");
    EXPECT_NE(error.find("error converting Lua table to Config (Config::from_dynamic: "),
              std::string::npos)
        << error;
  }
  auto [error, warnings] =
      run("local config = require('corvane').config_builder()\nconfig.font_size = print");
  EXPECT_EQ(error,
            "error converting Lua table to Config (lua_value_to_dynamic: error converting Lua "
            "function to value (while processing \"font_size\": error converting Lua function to "
            "corvane_dynamic::Value))");
  auto [key_error, key_warnings] =
      run("local config = require('corvane').config_builder()\nconfig[{}] = 1");
  EXPECT_EQ(key_error, "bad argument #2: error converting Lua table to String");
}

}  // namespace
}  // namespace lua_api
