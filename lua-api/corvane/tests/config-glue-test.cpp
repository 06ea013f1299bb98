// Configuration records from Lua values: what a user sees when a value does
// not fit.

#include "lua-api/corvane/config-glue.h"

#include <gtest/gtest.h>

#include "test-support/lua-chunk.h"

namespace lua_api {
namespace {

class ConfigGlueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto lua = lua_support::LuaState::create();
    ASSERT_TRUE(lua);
    lua_ = *lua;
    L = lua_->get();
  }
  lua_support::LuaContext lua_;
  lua_State* L = nullptr;
};

TEST_F(ConfigGlueTest, ConfigErrorsNameSourceAndTarget) {
  const std::pair<const char*, const char*> cases[] = {
      {"return 5",
       "error converting Lua integer to config::config::Config (Cannot convert `I64` to "
       "`Config`)"},
      {"return {font_size = print}",
       "error converting Lua table to config::config::Config (error converting Lua function to "
       "value (while processing \"font_size\": error converting Lua function to "
       "corvane_dynamic::Value))"},
  };
  for (const auto& [code, text] : cases) {
    lua_support::StackGuard guard(L);
    ASSERT_TRUE(test_support::run_lua_chunk(L, code, 1));
    auto config = config_from_lua(L, -1);
    ASSERT_FALSE(config) << code;
    EXPECT_EQ(config.error().to_string(), text);
  }
}

TEST_F(ConfigGlueTest, UnknownKeysWarnAndTheRecordConverts) {
  lua_support::StackGuard guard(L);
  ASSERT_TRUE(test_support::run_lua_chunk(L, "return {font_size = 14, fnot_size = 3}", 1));
  auto [config, warnings] =
      dynamic_value::capture_conversion_warnings([&] { return config_from_lua(L, -1); });
  ASSERT_TRUE(config);
  EXPECT_EQ(config->font_size, 14.0);
  EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(ConfigGlueTest, RecordsGoBackToLuaAsTables) {
  lua_support::StackGuard guard(L);
  ASSERT_TRUE(test_support::run_lua_chunk(L, "return {font_size = 9}", 1));
  auto config = config_from_lua(L, -1);
  ASSERT_TRUE(config);
  ASSERT_TRUE(push_record(L, *config));
  lua_setglobal(L, "config");
  EXPECT_TRUE(test_support::run_lua_chunk(
      L, "assert(config.font_size == 9 and config.scrollback_lines == 3500)"));
}

}  // namespace
}  // namespace lua_api
