// `apply` in a Lua context with the corvane module: the key bindings, the
// environment, the handlers it registers (each once per context) and the
// palette entries and tab mark those handlers give.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lua-api/tondrel/tests/tondrel-test-context.h"
#include "lua-support/events.h"

namespace lua_api::tondrel_test {
namespace {

const std::vector<std::string> kLayerEvents = {
    "tondrel-ask",         "tondrel-ask-screen",     "tondrel-ask-line",
    "tondrel-ask-screen-line", "tondrel-new-session", "tondrel-resume",
    "tondrel-resume-pick", "tondrel-toggle-display", "tondrel-private",
    "tondrel-login",       "tondrel-dismiss",        "user-var-changed"};
const std::vector<std::string> kOptionalEvents = {"update-status", "format-tab-title",
                                                  "augment-command-palette"};

class TondrelApplyTest : public TondrelContext {
 protected:
  // How many handlers `event` has in the context.
  int handlers(const std::string& event) {
    lua_support::push_registry_value(L, "corvane-event-" + event);
    const int count = lua_istable(L, -1) ? static_cast<int>(lua_rawlen(L, -1)) : 0;
    lua_pop(L, 1);
    return count;
  }
};

TEST_F(TondrelApplyTest, BindsTheFiveKeysAfterThePersonsOwnAndRegistersEachHandlerOnce) {
  run(R"(
    local tondrel = require 'tondrel'
    local config = {}
    config.keys = { { key = 'x', mods = 'ALT', action = 'Nop' } }
    assert(tondrel.apply(config) == config)
    tondrel.apply(config)
    local want = {
      { 'x', 'ALT', nil },
      { 'A', 'CTRL|SHIFT', 'tondrel-ask' },
      { 'S', 'CTRL|SHIFT', 'tondrel-new-session' },
      { 'O', 'CTRL|SHIFT', 'tondrel-resume' },
      { 'D', 'CTRL|SHIFT', 'tondrel-toggle-display' },
      { 'H', 'CTRL|SHIFT', 'tondrel-private' },
    }
    local keys = config.keys
    assert(#keys == #want, 'keys: ' .. #keys)
    for i, w in ipairs(want) do
      local k = keys[i]
      assert(k.key == w[1] and k.mods == w[2], 'key ' .. i)
      if w[3] then assert(k.action.EmitEvent == w[3], 'action ' .. i) end
    end
    assert(config.set_environment_variables == nil)
    assert(#fake.logs == 0)
  )");
  for (const std::string& event : kLayerEvents) EXPECT_EQ(handlers(event), 1) << event;
  for (const std::string& event : kOptionalEvents) EXPECT_EQ(handlers(event), 1) << event;
}

TEST_F(TondrelApplyTest, DisabledChangesNothing) {
  run(R"(
    local config = {}
    require('tondrel').apply(config, { enabled = false, autocomplete = true })
    assert(next(config) == nil)
  )");
  for (const std::string& event : kLayerEvents) EXPECT_EQ(handlers(event), 0) << event;
  for (const std::string& event : kOptionalEvents) EXPECT_EQ(handlers(event), 0) << event;
}

TEST_F(TondrelApplyTest, OptionsChooseKeysHandlersAndEnvironmentAndWarningsAreLogged) {
  run(R"(
    local config = { set_environment_variables = { KEEP = '1' } }
    local tondrel = require 'tondrel'
    tondrel.apply(config, {
      keys = { ask = false, resume = { key = 'R' } },
      session_bar = false, tab_marker = false,
      autocomplete = true, cli = '/dev/null', bogus = 1,
    })
    local got = {}
    for _, k in ipairs(config.keys) do got[#got + 1] = k.key .. '/' .. k.mods .. '/' .. k.action.EmitEvent end
    got = table.concat(got, ' ')
    assert(got == 'S/CTRL|SHIFT/tondrel-new-session R/NONE/tondrel-resume '
      .. 'D/CTRL|SHIFT/tondrel-toggle-display H/CTRL|SHIFT/tondrel-private', got)
    local env = config.set_environment_variables
    assert(env.KEEP == '1' and env.TONDREL_TTY_AUTOCOMPLETE == '1' and env.TONDREL_TTY_CLI == '/dev/null')
    assert(#fake.logs == 1 and fake.logs[1] == 'warn tondrel: bogus: not an option of the Tondrel layer',
      fake.logs[1])
    assert(tondrel.options.keys.ask == false)
  )");
  EXPECT_EQ(handlers("update-status"), 0);
  EXPECT_EQ(handlers("format-tab-title"), 0);
  EXPECT_EQ(handlers("augment-command-palette"), 1);
  EXPECT_EQ(handlers("tondrel-ask"), 1);
}

TEST_F(TondrelApplyTest, PaletteEntriesAndTabMarkComeFromTheHandlers) {
  run("require('tondrel').apply({})");
  auto palette = lua_support::call_event_callback(L, "augment-command-palette",
                                                  [](lua_State*) { return 0; });
  ASSERT_TRUE(palette) << palette.error().to_string();
  lua_setglobal(L, "palette");
  run(R"(
    local want = {
      { 'Tondrel: ask the model', 'tondrel-ask', 'md_comment_question_outline' },
      { 'Tondrel: ask about this screen', 'tondrel-ask-screen', 'md_monitor_eye' },
      { 'Tondrel: new session here', 'tondrel-new-session', 'md_plus_box_outline' },
      { 'Tondrel: resume a session', 'tondrel-resume', 'md_history' },
      { 'Tondrel: toggle side display', 'tondrel-toggle-display', 'md_dock_right' },
      { 'Tondrel: private pane on/off', 'tondrel-private', 'md_eye_off_outline' },
      { 'Tondrel: log in', 'tondrel-login', 'md_login' },
    }
    assert(#palette == #want)
    for i, w in ipairs(want) do
      local e = palette[i]
      assert(e.brief == w[1] and e.action.EmitEvent == w[2] and e.icon == w[3], 'entry ' .. i)
    end
    tab_info = { tab_index = 1, tab_title = 'build', panes = { { user_vars = { tondi_state = 'asking' } } } }
  )");
  auto title = lua_support::call_event_callback(L, "format-tab-title", [](lua_State* S) {
    lua_getglobal(S, "tab_info");
    lua_newtable(S);
    lua_newtable(S);
    lua_newtable(S);  // the configuration: indices start at 0 here
    lua_pushboolean(S, 1);
    lua_setfield(S, -2, "tab_and_split_indices_are_zero_based");
    lua_pushboolean(S, 0);
    lua_pushinteger(S, 30);
    return 6;
  });
  ASSERT_TRUE(title) << title.error().to_string();
  lua_setglobal(L, "title");
  run("assert(title[6].Text == '1: build ', title[6].Text)");
}

TEST_F(TondrelApplyTest, SessionBarIsSetAndClearedOnlyByTheLayer) {
  run(R"(
    local corvane = require 'corvane'
    require('tondrel').apply({})
    local window = fake.window()
    local session = fake.pane({ vars = { tondi_session = 's', tondi_state = 'asking', tondi_model = 'big' } })
    local plain = fake.pane({})
    window.status = 'theirs'
    corvane.emit('update-status', window, plain)
    assert(window.status == 'theirs')
    corvane.emit('update-status', window, session)
    local texts = {}
    for _, item in ipairs(window.status) do if type(item) == 'table' and item.Text then texts[#texts + 1] = item.Text end end
    assert(table.concat(texts) == ' big · needs you ', table.concat(texts))
    assert(corvane.GLOBAL.tondrel_bar.w1 == true)
    corvane.emit('update-status', window, plain)
    assert(window.status == '' and corvane.GLOBAL.tondrel_bar.w1 == false)
    corvane.emit('tondrel-private', window, plain)
    corvane.emit('update-status', window, plain)
    assert(window.status[3].Text == 'private')
    assert(#window:messages() == 0)
  )");
}

}  // namespace
}  // namespace lua_api::tondrel_test
