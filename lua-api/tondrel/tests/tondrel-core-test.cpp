// tondrel.core against its table of cases, in the terminal's own Lua and in
// Debian's stand-alone lua5.4; and how the layer sits in every context.

#include <gtest/gtest.h>

#include "lua-api/tondrel/tests/tondrel-test-context.h"
#include "test-support/child-process.h"

namespace lua_api::tondrel_test {
namespace {

using TondrelCoreTest = TondrelContext;

// Runs one table of Lua cases twice, in the fixture's Lua state and in a separate lua5.4 process,
// so the core has to work without the terminal's own functions. The other tests check that loading
// the core does not load the layer, that the layer stays registered but unloaded until required,
// and that errors carry the module's file name.
TEST_F(TondrelCoreTest, CasesPassInTheEmbeddedLua) {
  run(read_file(tests_dir() / "tondrel-core-cases.lua"));
}

TEST(TondrelCoreStandaloneTest, CasesPassUnderLua54) {
  if (!test_support::program_available("lua5.4")) GTEST_SKIP() << "lua5.4 is not installed";
  const std::string core = (tests_dir().parent_path() / "tondrel-core.lua").string();
  const std::string cases = (tests_dir() / "tondrel-core-cases.lua").string();
  // The preload entry lets the cases require tondrel.core by name. Paths travel in the
  // environment, so they need no Lua quoting, and a failure is written to standard output, where
  // the checks below can show it.
  const std::string driver =
      "package.preload['tondrel.core'] = assert(loadfile(os.getenv('CORE_FILE')))\n"
      "local ok, err = pcall(dofile, os.getenv('CASES_FILE'))\n"
      "if not ok then io.write(tostring(err)) os.exit(1) end\n"
      "io.write('ok')\n";
  auto out = test_support::run_child({"lua5.4", "-e", driver},
                                     {{"CORE_FILE", core}, {"CASES_FILE", cases}});
  ASSERT_TRUE(out);
  EXPECT_EQ(out->exit_status, 0) << out->out;
  EXPECT_EQ(out->out, "ok");
}

TEST_F(TondrelCoreTest, CoreLoadsAloneAndTouchesNothing) {
  run(R"(
    local core = require 'tondrel.core'
    assert(package.loaded.tondrel == nil)
    assert(core.CONTEXT_VERSION == 1 and core.MIN_CLI_VERSION == '2.0.0-beta.18')
    for name, value in pairs(core) do
      assert(type(value) ~= 'userdata', name)
    end
    assert(require('tondrel.core') == core)
  )");
}

TEST_F(TondrelCoreTest, NothingOfTheLayerRunsUntilRequired) {
  // A configuration that never requires the layer: no key, no handler.
  run(R"(
    local config = require('corvane').config_builder()
    assert(config.keys == nil)
    assert(package.loaded.tondrel == nil and package.preload.tondrel ~= nil)
  )");
  // An event without handlers has nil in the registry; the pop keeps the stack level between
  // rounds.
  for (const char* event : {"tondrel-ask", "update-status", "augment-command-palette"}) {
    lua_support::push_registry_value(L, std::string("corvane-event-") + event);
    EXPECT_TRUE(lua_isnil(L, -1)) << event;
    lua_pop(L, 1);
  }
}

TEST_F(TondrelCoreTest, ErrorsNameTheModuleFile) {
  // Passing nil forces an error inside the core, whose position prefix is then matched.
  run(R"(
    local core = require 'tondrel.core'
    local ok, err = pcall(core.cap_chars, nil, 3)
    assert(not ok and err:find('^tondrel%-tty/tondrel%.core%.lua:%d+:'), err)
  )");
}

}  // namespace
}  // namespace lua_api::tondrel_test
