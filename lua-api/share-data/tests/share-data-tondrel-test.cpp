// The Tondrel layer keeps its state in corvane.GLOBAL: sections made on
// first use by storing an empty table and then changed through the view
// that reading it gives. Here the layer runs over the real shared value
// with the fake panes of its own tests, and a second context, as after a
// configuration reload, carries on with the state the first one left.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "lua-api/share-data/tests/share-data-context.h"
#include "lua-api/tondrel/tests/tondrel-test-context.h"
#include "test-support/temp-dir.h"

namespace lua_api::share_data::test {
namespace {

class SharedDataTondrelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    cli_ = (dir_.path() / "tondi").string();
    std::ofstream(cli_) << "#!/bin/sh\n";
  }

  // A context with the layer applied, the fakes as `fake` and the shared
  // corvane.GLOBAL in place of the fakes' plain table.
  lua_support::LuaContext layer_context(const std::string& cli) {
    auto lua = for_test();
    if (!lua) return nullptr;
    lua_State* L = lua->get();
    const std::string fakes = tondrel_test::read_file(tondrel_test::tests_dir() / "fakes.lua");
    auto loaded = test_support::run_lua_chunk(L, fakes, 1);
    EXPECT_TRUE(loaded) << loaded.error();
    lua_setglobal(L, "fake");
    auto registered = register_module(L);
    EXPECT_TRUE(registered) << registered.error().to_string();
    lua_pushlstring(L, cli.data(), cli.size());
    lua_setglobal(L, "CLI");
    run(lua, R"(
      corvane = require 'corvane'
      core = require 'tondrel.core'
      tondrel = require 'tondrel'
      tondrel.apply({}, { cli = CLI })
      assert(type(corvane.GLOBAL) == 'userdata')
      window = fake.window()
      shell = fake.pane({ id = 7001 })
      fake.tab({ shell })
    )");
    return lua;
  }

  test_support::TempDir dir_;
  std::string cli_;
};

TEST_F(SharedDataTondrelTest, LayerStateLivesInTheSharedTreeAcrossContexts) {
  auto first = layer_context(cli_);
  run(first, R"(
    assert(not tondrel.is_private(7001))
    corvane.emit('tondrel-private', window, shell)
    assert(tondrel.is_private(7001))
    assert(type(corvane.GLOBAL.tondrel_private) == 'userdata')

    fake.sessions = nil
    corvane.emit('tondrel-resume', window, shell)
    local started = shell.owner.list[#shell.owner.list]
    STARTED = started.id
    assert(corvane.GLOBAL.tondrel_started['p' .. STARTED] == true)
    assert(corvane.GLOBAL.tondrel_pending_text['p' .. STARTED] == '/sessions')
    assert(math.type(corvane.GLOBAL.tondrel_pending_at['p' .. STARTED]) == 'integer')

    corvane.emit('update-status', window, fake.pane({ id = 7002, vars = { tondi_session = 's', tondi_state = 'asking', tondi_model = 'big' } }))
    assert(corvane.GLOBAL.tondrel_bar.w1 == true)
  )");
  lua_getglobal(first->get(), "STARTED");
  const lua_Integer started = lua_tointeger(first->get(), -1);
  lua_pop(first->get(), 1);

  auto reloaded = layer_context(cli_);
  lua_pushinteger(reloaded->get(), started);
  lua_setglobal(reloaded->get(), "STARTED");
  run(reloaded, R"(
    assert(tondrel.is_private(7001))
    -- The pane the first context started is still trusted, and the text it
    -- queued is delivered once, when the assistant there becomes idle.
    local started = fake.pane({ id = STARTED, fg = '/bin/sh' })
    corvane.emit('user-var-changed', window, started, 'tondi_state', 'idle')
    assert(started.sent[1] == '/sessions\r', tostring(started.sent[1]))
    corvane.emit('user-var-changed', window, started, 'tondi_state', 'idle')
    assert(#started.sent == 1)
    assert(corvane.GLOBAL.tondrel_pending_text['p' .. STARTED] == '')

    corvane.emit('update-status', window, fake.pane({ id = 7003 }))
    assert(window.status == '' and corvane.GLOBAL.tondrel_bar.w1 == false)
    corvane.emit('tondrel-private', window, shell)
  )");
  run(first, "assert(not tondrel.is_private(7001))");
}

TEST_F(SharedDataTondrelTest, AMissingProgramIsExplainedInFullOncePerProcess) {
  const std::string missing = (dir_.path() / "missing" / "tondi").string();
  auto first = layer_context(missing);
  run(first, R"(
    corvane.emit('tondrel-resume', window, shell)
    local said = window:messages()[1]
    assert(said == core.messages.cli_missing .. '\r\n' or said == core.messages.cli_missing_short .. '\r\n', said)
    assert(corvane.GLOBAL.tondrel_told.cli_missing == true)
  )");
  auto reloaded = layer_context(missing);
  run(reloaded, R"(
    corvane.emit('tondrel-resume', window, shell)
    assert(window:messages()[1] == core.messages.cli_missing_short .. '\r\n', window:messages()[1])
  )");
}

}  // namespace
}  // namespace lua_api::share_data::test
