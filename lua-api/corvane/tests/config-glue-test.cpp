// Configuration records from Lua values: what a user sees when a value does
// not fit.

#include "lua-api/corvane/config-glue.h"

#include <gtest/gtest.h>

#include "lua-support/lua-function.h"
#include "test-support/lua-chunk.h"

namespace lua_api {
namespace {

// Puts Lua values through the configuration converters and checks the records, error texts and
// warnings that come out. Each test gets a Lua state of its own, and values travel over its stack:
// run_lua_chunk leaves a result on top, a converter reads it at index -1, and lua_setglobal gives
// a written table back to Lua for a chunk to check. Warnings are seen only where the call runs
// inside capture_conversion_warnings. The action tests at the end reach C++ from the other side,
// through a Lua global that wraps test_action.
class ConfigGlueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto lua = lua_support::LuaState::create();
    // A fatal failure here makes gtest skip the test body, so the tests can use L without checking
    // it.
    ASSERT_TRUE(lua);
    lua_ = *lua;
    L = lua_->get();
  }
  lua_support::LuaContext lua_;
  // Borrowed from lua_, and usable only while lua_ holds the state.
  lua_State* L = nullptr;
};

TEST_F(ConfigGlueTest, ConfigErrorsNameSourceAndTarget) {
  // In the first case the whole value has the wrong type, so one message names both sides. In the
  // second the table itself is acceptable, but a function has no dynamic counterpart, so the text
  // nests from the record to the field name and then to the value.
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
    // Compared in full: a change of wording at any level of the nesting fails here.
    EXPECT_EQ(config.error().to_string(), text);
  }
}

TEST_F(ConfigGlueTest, UnknownKeysWarnAndTheRecordConverts) {
  lua_support::StackGuard guard(L);
  ASSERT_TRUE(test_support::run_lua_chunk(L, "return {font_size = 14, fnot_size = 3}", 1));
  // The integer 14 is accepted for font_size and compares equal to 14.0. No option is called
  // fnot_size, which costs one warning and not the conversion.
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
  // The new table is left on top of the stack, where lua_setglobal takes it off and names it.
  ASSERT_TRUE(push_record(L, *config));
  lua_setglobal(L, "config");
  // The chunk set only font_size, so finding 3500 for scrollback_lines shows that defaults are
  // written out too.
  EXPECT_TRUE(test_support::run_lua_chunk(
      L, "assert(config.font_size == 9 and config.scrollback_lines == 3500)"));
}

// The effective configuration handed to Lua reads back as the same
// configuration, every kind of option included. (A key named "phys:..." is
// the one exception: it is written as its bare name, which reads back with
// both readings.)
TEST_F(ConfigGlueTest, TheEffectiveConfigurationRoundTripsThroughLua) {
  lua_support::StackGuard guard(L);
  ASSERT_TRUE(test_support::run_lua_chunk(L, R"(
    return {
      font_size = 13.5,
      initial_cols = 100,
      window_background_opacity = 0.9,
      macos_window_background_blur = -2,
      char_select_bg_color = "#102030",
      window_background_image = "/img/a.png",
      default_prog = {"zsh", "-l"},
      set_environment_variables = {EDITOR = "vi", PAGER = "less"},
      keys = {
        {key = "a", mods = "CTRL|SHIFT", action = {EmitEvent = "x"}},
        {key = "F1", action = {SplitPane = {direction = "Left", size = {Cells = 10}}}},
        {key = "mapped:b", action = "Nop"},
        {key = "raw:65", action = "ReloadConfiguration"},
      },
      key_tables = {resize = {{key = "Escape", action = "PopKeyTable"}}, empty = {}},
      mouse_bindings = {
        {event = {Up = {streak = 2, button = {WheelUp = 1}}}, alt_screen = true, action = "Nop"},
      },
      leader = {key = "b", mods = "CTRL", timeout_milliseconds = 500},
      launch_menu = {{label = "top", args = {"htop"}, domain = {DomainName = "box"}}},
      hyperlink_rules = {{regex = "\\bT-(\\d+)\\b", format = "https://t.example/$1"}},
      colors = {foreground = "#eeeeee", indexed = {[16] = "#ff8800"}},
      cell_widths = {{first = 0x2500, last = 0x257f, width = 1}},
      quote_dropped_files = "SpacesOnly",
    }
  )",
                                          1));
  auto [original, warnings] =
      dynamic_value::capture_conversion_warnings([&] { return config_from_lua(L, -1); });
  ASSERT_TRUE(original) << original.error().to_string();
  // A misspelt option in the chunk would only warn and then drop out of the record. Without this
  // check the round trip could pass without covering it.
  ASSERT_TRUE(warnings.empty()) << warnings.front();

  ASSERT_TRUE(config_to_lua(L, *original));
  auto back = config_from_lua(L, -1);
  ASSERT_TRUE(back) << back.error().to_string();
  // After the first trip only the dynamic forms are compared; == on whole records has to wait for
  // the second trip.
  EXPECT_TRUE(dynamic_value::same_content(back->to_dynamic(), original->to_dynamic()));
  // Colours come back on the grid of their text form; from there on the
  // round trip is exact.
  ASSERT_TRUE(config_to_lua(L, *back));
  auto again = config_from_lua(L, -1);
  ASSERT_TRUE(again) << again.error().to_string();
  EXPECT_TRUE(*again == *back);
  // These lists are held against the original and not just against the first copy, so a loss on
  // the first trip cannot hide behind two equal copies.
  EXPECT_EQ(back->keys, original->keys);
  EXPECT_EQ(back->key_tables, original->key_tables);
  EXPECT_EQ(back->mouse_bindings, original->mouse_bindings);
  EXPECT_EQ(back->launch_menu, original->launch_menu);
  // The float is widened to a double for Lua and narrowed again, which gives back the same float.
  // The f suffix matters, because the double 0.9 is a different number.
  EXPECT_EQ(back->window_background_opacity, 0.9f);
}

TEST_F(ConfigGlueTest, AnAbsentOptionHasNoFieldInLua) {
  const config::Config defaults = config::Config::default_config();
  const dynamic_value::Value written = defaults.to_dynamic();
  std::size_t with_value = 0;
  // Options that are null in the dynamic form are the ones expected to have no field in Lua.
  for (const auto& [name, value] : *written.as_object()) with_value += value.is_null() ? 0 : 1;
  // At least one option must be absent by default, or the field count below would prove nothing.
  ASSERT_LT(with_value, config::Config::option_names().size());

  config::Config set = defaults;
  // This replaces a value that the defaults already have. Setting an option that is null by
  // default would add a field and make with_value one too small.
  set.window_background_opacity = 0.9f;
  ASSERT_TRUE(config_to_lua(L, set));
  lua_setglobal(L, "config");
  lua_pushinteger(L, static_cast<lua_Integer>(with_value));
  lua_setglobal(L, "with_value");
  // The loop counts the fields that really exist. color_scheme is read both plainly and with
  // rawget, so neither a stored field nor an __index metamethod may supply it. Lua treats 80 and
  // 80.0 as equal, which is why the integer subtype is checked separately with math.type.
  EXPECT_TRUE(test_support::run_lua_chunk(L, R"(
    local fields = 0
    for _ in pairs(config) do fields = fields + 1 end
    assert(fields == with_value, fields)
    assert(config.color_scheme == nil and rawget(config, "color_scheme") == nil)
    assert(config.leader == nil)
    -- The 32-bit float widened, not the decimal text.
    assert(config.window_background_opacity == 0.8999999761581421, config.window_background_opacity)
    assert(math.type(config.initial_cols) == "integer" and config.initial_cols == 80)
    assert(math.type(config.macos_window_background_blur) == "integer")
    assert(config.term == "xterm-256color" and config.enable_tab_bar == true)
  )"));
}

}  // namespace
}  // namespace lua_api

namespace lua_api {
namespace {

// Exposes action_with_argument to Lua as action(name, argument). The argument is passed on as
// stack index 2, and a failure is returned as an error, which the lua_function wrapper raises in
// Lua where pcall can catch it.
errors::Result<int> test_action(lua_State* L) {
  auto name = lua_support::arg_text(L, 1);
  if (!name) return std::unexpected(name.error());
  if (auto pushed = action_with_argument(L, *name, 2); !pushed) {
    return std::unexpected(pushed.error());
  }
  // Tells Lua that one value, the action pushed above, is the result.
  return 1;
}

TEST_F(ConfigGlueTest, ActionsWithArgumentsAreValidated) {
  lua_pushcfunction(L, lua_support::lua_function<test_action>);
  lua_setglobal(L, "action");
  auto [ran, warnings] = dynamic_value::capture_conversion_warnings([&] {
    // An unknown key such as bogus is an error here, unlike in a configuration record, where it
    // only warns. The SendString case compares err as a whole, so the message must arrive as a
    // plain string with no chunk name or line in front.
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
  // The 7 lands above the earlier table, so -1 now means the new value.
  ASSERT_TRUE(test_support::run_lua_chunk(L, "return 7", 1));
  auto bad = key_assignment_from_lua(L, -1);
  ASSERT_FALSE(bad);
  // Calling rfind with position 0 can match only at the start, so this is a prefix test; the
  // detail inside the brackets is left open.
  EXPECT_EQ(bad.error().to_string().rfind(
                "error converting Lua integer to config::keyassignment::KeyAssignment (", 0),
            0u);
}

}  // namespace
}  // namespace lua_api
