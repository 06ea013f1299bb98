// Configuration records from Lua values: what a user sees when a value does
// not fit.

#include "lua-api/corvane/config-glue.h"

#include <gtest/gtest.h>

#include "lua-support/lua-function.h"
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

namespace lua_api {
namespace {

errors::Result<int> test_action(lua_State* L) {
  auto name = lua_support::arg_text(L, 1);
  if (!name) return std::unexpected(name.error());
  if (auto pushed = action_with_argument(L, *name, 2); !pushed) {
    return std::unexpected(pushed.error());
  }
  return 1;
}

TEST_F(ConfigGlueTest, ActionsWithArgumentsAreValidated) {
  lua_pushcfunction(L, lua_support::lua_function<test_action>);
  lua_setglobal(L, "action");
  auto [ran, warnings] = dynamic_value::capture_conversion_warnings([&] {
    return test_support::run_lua_chunk(L, R"(
      local split = action('SplitPane', {direction = 'Left'})
      local keys = {}
      for k in pairs(split) do table.insert(keys, k) end
      assert(#keys == 1 and keys[1] == 'SplitPane' and split.SplitPane.direction == 'Left')
      assert(action('EmitEvent', 'x').EmitEvent == 'x')

      local ok, err = pcall(action, 'SplitPane', {direction = 'Right', bogus = 1})
      assert(not ok and err:find('bogus', 1, true) and err:find('SplitPane', 1, true), err)
      ok, err = pcall(action, 'SendString', print)
      assert(not ok and err == 'error converting Lua function to corvane_dynamic::Value', err)
      ok, err = pcall(action, 'NoSuchAction', 1)
      assert(not ok and err:find('NoSuchAction', 1, true), err)
    )");
  });
  EXPECT_TRUE(ran) << ran.error();
  EXPECT_TRUE(warnings.empty());
}

TEST_F(ConfigGlueTest, KeyAssignmentsFromLua) {
  lua_support::StackGuard guard(L);
  ASSERT_TRUE(test_support::run_lua_chunk(L, "return {EmitEvent = 'go'}", 1));
  auto action = key_assignment_from_lua(L, -1);
  ASSERT_TRUE(action) << action.error().to_string();
  ASSERT_TRUE(test_support::run_lua_chunk(L, "return 7", 1));
  auto bad = key_assignment_from_lua(L, -1);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().to_string().rfind(
                "error converting Lua integer to config::keyassignment::KeyAssignment (", 0),
            0u);
}

}  // namespace
}  // namespace lua_api
