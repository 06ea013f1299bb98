// corvane.action inside a configuration: the keys a script binds with it
// arrive as the actions it names, and actions go back to Lua in the form
// the script would have written.

#include "lua-api/corvane/action-constructor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "config/keys/key-binding.h"
#include "lua-api/corvane/config-glue.h"
#include "lua-api/corvane/lua-context.h"
#include "lua-support/lua-convert.h"
#include "test-support/lua-chunk.h"

namespace lua_api {
namespace {

using config::KeyAssignment;
using K = KeyAssignment::Kind;
using input_types::Modifiers;

config::Key key(const char* text, Modifiers mods, KeyAssignment action) {
  auto code = config::ConfiguredKeyCode::from_config_str(text);
  EXPECT_TRUE(code) << text;
  return config::Key{config::KeyNoAction{*code, mods}, std::move(action)};
}

TEST(ActionConstructorTest, ConfigurationBindsTheActionsItNames) {
  const std::filesystem::path script = std::filesystem::path(TONDREL_TEST_DATA_DIR) / "corvane" /
                                       "tests" / "configs" / "key-bindings.lua";
  auto lua = make_lua_context(script, LuaSearchDirs{"/h", {"/c"}, "/d"});
  ASSERT_TRUE(lua) << lua.error().to_string();
  lua_State* L = (*lua)->get();
  lua_support::StackGuard guard(L);
  ASSERT_EQ(luaL_loadfile(L, script.c_str()), LUA_OK) << lua_tostring(L, -1);
  ASSERT_TRUE(lua_support::call_protected(L, 0, 1));
  const int config_table = lua_gettop(L);

  lua_getfield(L, config_table, "split_error");
  // The words a configuration holding the same table would get.
  dynamic_value::Object split;
  split.insert(dynamic_value::Value("direction"), dynamic_value::Value("Right"));
  split.insert(dynamic_value::Value("bogus"), dynamic_value::Value(std::int64_t{1}));
  dynamic_value::Object bad;
  bad.insert(dynamic_value::Value("SplitPane"), dynamic_value::Value(std::move(split)));
  auto rejected = KeyAssignment::from_dynamic(
      dynamic_value::Value(std::move(bad)),
      dynamic_value::ConversionOptions{dynamic_value::FieldPolicy::Reject,
                                       dynamic_value::FieldPolicy::Warn});
  ASSERT_FALSE(rejected);
  ASSERT_TRUE(lua_isstring(L, -1));
  EXPECT_EQ(lua_tostring(L, -1), rejected.error().to_string());
  lua_pop(L, 1);

  lua_getfield(L, config_table, "keys");
  auto keys = lua_support::from_lua_via_dynamic<std::vector<config::Key>>(L, -1, "keys");
  ASSERT_TRUE(keys) << keys.error().to_string();

  config::ActivateKeyTable resize;
  resize.name = "resize_pane";
  const std::vector<config::Key> expected = {
      key("t", Modifiers::CTRL | Modifiers::SHIFT,
          KeyAssignment(K::SpawnTab, config::SpawnTabDomain{})),
      key("r", Modifiers::LEADER, KeyAssignment(K::ActivateKeyTable, resize)),
      key("q", Modifiers::CTRL, K::QuitApplication),
      key("m", Modifiers::ALT,
          KeyAssignment(K::Multiple,
                        std::vector<KeyAssignment>{
                            KeyAssignment(K::ClearScrollback,
                                          config::ScrollbackEraseMode::ScrollbackAndViewport),
                            KeyAssignment(K::SendKey,
                                          config::KeyNoAction{
                                              *config::ConfiguredKeyCode::from_config_str("L"),
                                              Modifiers::CTRL}),
                            K::Nop,
                        })),
      key("n", Modifiers::ALT, KeyAssignment(K::Multiple, std::vector<KeyAssignment>{})),
  };
  ASSERT_EQ(keys->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ((*keys)[i], expected[i])
        << i << ": " << (*keys)[i].action.debug_text() << " vs " << expected[i].action.debug_text();
  }
}

TEST(ActionConstructorTest, ActionsGoToLuaInTheirWrittenForm) {
  auto lua = make_lua_context("", LuaSearchDirs{"/h", {"/c"}, "/d"});
  ASSERT_TRUE(lua);
  lua_State* L = (*lua)->get();
  const std::pair<KeyAssignment, const char*> cases[] = {
      {K::ReloadConfiguration, "return a == 'ReloadConfiguration'"},
      {KeyAssignment(K::ActivateTab, std::int64_t{-1}), "return a.ActivateTab == -1"},
      {KeyAssignment(K::SpawnTab, config::SpawnTabDomain::domain_name("remote")),
       "return a.SpawnTab.DomainName == 'remote'"},
  };
  for (const auto& [action, check] : cases) {
    lua_support::StackGuard guard(L);
    ASSERT_TRUE(push_record(L, action));
    lua_setglobal(L, "a");
    ASSERT_TRUE(test_support::run_lua_chunk(L, check, 1));
    EXPECT_TRUE(lua_toboolean(L, -1)) << check;
    // And back: what a handler received, it can hand to the interface again.
    lua_getglobal(L, "a");
    auto back = key_assignment_from_lua(L, -1);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, action);
  }
}

}  // namespace
}  // namespace lua_api
