// corvane.time.call_after through real configuration loads: a callback of
// the script is armed once the load has finished and runs once; a reload
// drops what the old script armed, and only what the new script asks for
// again runs. The callbacks append to a log file in the test's home.

#include "lua-api/time-funcs/scheduled-callbacks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "config/state/config-state.h"
#include "executor/event-loop/event-loop.h"
#include "executor/schedule/schedulers.h"
#include "executor/schedule/spawn.h"
#include "lua-api/corvane/emit-event.h"
#include "lua-api/time-funcs/time-functions.h"
#include "lua-support/main-thread.h"
#include "lua-support/module-registry.h"
#include "test-support/config/config-home.h"
#include "test-support/lua-chunk.h"

namespace lua_api::time_funcs {
namespace {

// log(text) gives a function that appends text and a newline to ~/log.
constexpr std::string_view kPrelude = R"(
local corvane = require 'corvane'
local function log(text)
  return function()
    local f = io.open(corvane.home_dir .. '/log', 'a')
    f:write(text, '\n')
    f:close()
  end
end
)";

// Runs call_after against a real event loop and a config home made anew for each test. load writes
// a script and reloads the configuration, turn_until turns the loop until a condition holds, and
// log and pending tell what has run and what is still unarmed. Tasks move on only while the loop
// turns, so a test can inspect the pending list between the load and the arming.
class CallAfterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::once_flag once;
    // SetUp runs before each test, and without the flag it would add the same setup function again
    // each time.
    std::call_once(once, [] { lua_support::add_context_setup_func(register_module); });
    auto created = executor::EventLoop::create();
    ASSERT_TRUE(created.has_value());
    loop_ = std::move(*created);
    // Comes before any load, because the reload subscriber arms nothing while no scheduler is
    // configured.
    loop_->install_as_schedulers();
    lua_support::mark_lua_main_thread();
    home_ = std::make_unique<test_support::ConfigHome>();
    config::state::config_state().set_load_inputs(home_->inputs());
  }
  void TearDown() override {
    home_.reset();
    // Runs the work already queued while the loop still exists.
    while (loop_->run_one()) {
    }
    // The timer thread outlives the fixture, so a wait may complete after the test. These
    // schedulers discard what it queues, where the old ones would reach for a destroyed loop.
    executor::set_schedulers([](executor::Runnable) {}, [](executor::Runnable) {});
    loop_.reset();
  }

  // The body goes between the prelude and the final return, so it has to be plain statements
  // without a return of its own. A failed ASSERT leaves only this helper, and the calling test
  // goes on.
  void load(std::string_view body) {
    // No file watching: only the test reloads.
    home_->write_script(std::string(kPrelude) + std::string(body) +
                        "\nreturn { automatically_reload_config = false }\n");
    config::state::reload();
    ASSERT_TRUE(config::state::configuration_result().has_value())
        << config::state::configuration_result().error().to_string();
  }
  // Gives an empty string while no callback has created the file yet.
  std::string log() const {
    std::ifstream in(home_->home() / "log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  lua_support::LuaContext main_lua() {
    return lua_support::with_lua_config_on_main_thread([](lua_support::LuaContext c) { return c; });
  }
  // Counts entries not yet armed; an armed callback that is still waiting is no longer included.
  // The key has to match kPendingKey in scheduled-callbacks.cpp.
  std::size_t pending() {
    lua_State* L = main_lua()->get();
    lua_support::StackGuard guard(L);
    lua_support::push_registry_value(L, "corvane-scheduled-events");
    return lua_rawlen(L, -1);
  }
  // Tests the condition before each turn, so one that already holds returns without running any
  // task. The 30 seconds only bound a failing test.
  bool turn_until(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      loop_->turn(std::chrono::milliseconds(10));
    }
    return true;
  }
  std::string eval(std::string_view code) {
    lua_State* L = main_lua()->get();
    lua_support::StackGuard guard(L);
    auto ran = test_support::run_lua_chunk(L, code);
    return ran ? "ok" : "error: " + ran.error();
  }

  std::unique_ptr<executor::EventLoop> loop_;
  std::unique_ptr<test_support::ConfigHome> home_;
};

TEST_F(CallAfterTest, AScriptsCallbackRunsOnceAfterTheLoad) {
  // The second delay is a string, which call_after reads as the number 0.4. The different delays
  // fix the order of the log lines.
  load("corvane.time.call_after(0.2, log('first'))\n"
       "corvane.time.call_after('0.4', log('second'))\n");
  // Nothing runs during the load; both wait for the loop.
  EXPECT_EQ(log(), "");
  // Both entries are still listed because the arming is itself a task, and the loop has not turned
  // since the load.
  EXPECT_EQ(pending(), 2u);
  ASSERT_TRUE(turn_until([&] { return log().find("second") != std::string::npos; }))
      << "the callbacks never ran: " << log();
  EXPECT_EQ(log(), "first\nsecond\n");
  EXPECT_EQ(pending(), 0u);
}

TEST_F(CallAfterTest, AReloadDropsTheOldCallbacksAndRunsOnlyTheReArmedOnes) {
  load("corvane.time.call_after(1.5, log('old'))\n");
  // Makes sure the old callback has left the list and is on the timer. Otherwise the reload would
  // discard it with the old list, and the generation check would go untested.
  ASSERT_TRUE(turn_until([&] { return pending() == 0; })) << "the old callback was never armed";
  load("corvane.time.call_after(0.1, log('new'))\n"
       "corvane.time.call_after(2.5, log('end'))\n"
       "corvane.on('go', function() corvane.time.call_after(0, log('from handler')) end)\n");
  ASSERT_TRUE(turn_until([&] { return log().find("end") != std::string::npos; })) << log();
  // 'end' is due 2.5 s after the second load and 'old' 1.5 s after the first, so by now 'old' has
  // had its chance to run.
  EXPECT_EQ(log(), "new\nend\n");
  // From an event handler it arms at once.
  auto emitted = std::make_shared<bool>(false);
  // The context and the flag are passed as parameters, which the coroutine's frame keeps; captures
  // would be lost with the temporary closure.
  executor::spawn_into_main_thread([](lua_support::LuaContext lua,
                                      std::shared_ptr<bool> done) -> executor::Task<void> {
    (void)co_await emit_event_task(lua, "go", [](lua_State*) { return 0; });
    *done = true;
  }(main_lua(), emitted))
      .detach();
  ASSERT_TRUE(turn_until([&] { return log().find("from handler") != std::string::npos; }))
      << log();
  // The handler's call went straight to a task and left no entry in the list.
  EXPECT_EQ(pending(), 0u);
}

TEST_F(CallAfterTest, BadArgumentsAreRejected) {
  // An empty script is enough: eval needs a loaded configuration's Lua state.
  load("");
  const std::pair<const char*, const char*> cases[] = {
      {"corvane.time.call_after(1)",
       "bad argument #2: error converting Lua nil to function"},
      {"corvane.time.call_after(nil, print)",
       "bad argument #1: error converting Lua nil to f64 (expected number or string coercible "
       "to number)"},
      {"corvane.time.call_after({}, print)",
       "bad argument #1: error converting Lua table to f64 (expected number or string "
       "coercible to number)"},
  };
  for (const auto& [code, expected] : cases) {
    const std::string got = eval(std::string("local corvane = require 'corvane'\n") + code);
    // Looks for a substring, so text that Lua puts around the message does not matter.
    EXPECT_NE(got.find(expected), std::string::npos) << code << ": " << got;
  }
  // A rejected call returns before anything is added to the list.
  EXPECT_EQ(pending(), 0u);
}

}  // namespace
}  // namespace lua_api::time_funcs
