// Lua that runs past its budget is stopped, naming what ran; the state goes
// on, and Lua that nothing waits on runs to its end.

#include "lua-support/time-budget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "lua-support/events.h"
#include "lua-support/main-thread.h"
#include "test-support/lua-chunk.h"

namespace lua_support {
namespace {

using namespace std::chrono_literals;

// Runs endless or long Lua through events, callbacks and plain chunks and checks which of them are
// stopped and under what name. SetUp marks the test's thread as the main thread, where
// main_thread_time_budget gives a budget, and puts the event functions in the global corvane for
// handlers to be added. The budget's length is shared by the process while the deadline belongs to
// a thread. Tests that start a thread join it before touching the Lua state again, so only one
// thread uses the state at a time.
class TimeBudgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mark_lua_main_thread();
    // Short enough for the endless loops to end quickly; the messages show it as 200 / 1000 = 0.2
    // s.
    set_lua_time_budget(200ms);
    auto created = LuaState::create();
    ASSERT_TRUE(created);
    lua_ = *created;
    L = lua_->get();
    lua_newtable(L);
    set_event_functions(L, -1);
    lua_setglobal(L, "corvane");
  }
  // The length outlives the fixture, so the default of five seconds is put back for other tests in
  // the process.
  void TearDown() override { set_lua_time_budget(5000ms); }

  void run(std::string_view code) {
    auto ran = test_support::run_lua_chunk(L, code);
    ASSERT_TRUE(ran) << ran.error();
  }

  // Resumes the emission until it reports an outcome; an empty result means it has not finished.
  // The limit of 100 turns turns an emission that never finishes into an error instead of a hang.
  errors::Result<bool> emit_to_end(std::string_view name) {
    auto emission = emit_event(lua_, name, {});
    for (int turn = 0; turn < 100; ++turn) {
      if (auto outcome = emission.resume()) return *outcome;
    }
    return errors::fail("emission never ended");
  }

  LuaContext lua_;
  lua_State* L = nullptr;
};

TEST_F(TimeBudgetTest, AHandlerThatNeverReturnsIsStoppedWithItsName) {
  struct Case {
    const char* name;
    const char* body;
  };
  // A pcall inside or around the loop does not keep it going.
  const Case cases[] = {
      {"spin", "while true do end"},
      {"caught-inside", "while true do pcall(function() while true do end end) end"},
      {"caught-around",
       "for i = 1, 3 do pcall(function() while true do end end) end while true do end"},
      {"spin-in-coroutine", "coroutine.wrap(function() while true do end end)()"},
  };
  // After the first stop the hook fires at every instruction, so a loop around pcall is stopped
  // again as soon as pcall returns. The coroutine case works because a new Lua thread inherits the
  // hook of the one that creates it.
  for (const Case& c : cases) {
    run(std::string("corvane.on('") + c.name + "', function() " + c.body + " end)");
    const auto started = std::chrono::steady_clock::now();
    auto result = emit_to_end(c.name);
    ASSERT_FALSE(result) << c.name;
    EXPECT_NE(result.error().to_string().find(std::string("event handler '") + c.name +
                                              "' ran longer than 0.2 s and was stopped"),
              std::string::npos)
        << result.error().to_string();
    // Far above the 0.2 s budget, so a slow machine does not fail the test.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << c.name;
  }
  // The state goes on: the next handler runs, with a budget of its own.
  run("corvane.on('after', function() done = true end)");
  auto after = emit_to_end("after");
  ASSERT_TRUE(after) << after.error().to_string();
  run("assert(done)");
}

TEST_F(TimeBudgetTest, ACallbackAndAnActionCallbackAreNamedAsSuch) {
  run("corvane.on('format-tab-title', function() while true do end end)");
  auto called = call_event_callback(L, "format-tab-title", {});
  ASSERT_FALSE(called);
  EXPECT_NE(called.error().to_string().find("event handler 'format-tab-title' ran longer than"),
            std::string::npos)
      << called.error().to_string();

  lua_getglobal(L, "load");
  ASSERT_TRUE(test_support::run_lua_chunk(L, "return function() while true do end end", 1));
  // The chunk's single result, the function, is on top of the stack. Registration returns the
  // event name under which it can be emitted.
  auto name = register_user_callback(L, -1);
  lua_pop(L, 2);
  ASSERT_TRUE(name);
  auto result = emit_to_end(*name);
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().to_string().find("action callback '" + *name + "' ran longer than"),
            std::string::npos)
      << result.error().to_string();
}

TEST_F(TimeBudgetTest, LuaThatNothingWaitsOnRunsToItsEnd) {
  // Half a second of processor time is more than twice the budget, so a budget applied by mistake
  // would stop the loop.
  run("corvane.on('long', function() local t = os.clock() while os.clock() - t < 0.5 do end "
      "finished = true end)");
  std::optional<errors::Result<bool>> result;
  // This is not the thread marked in SetUp, so the handler runs without a deadline. The join also
  // makes the result visible before it is read.
  std::thread([&] {
    auto emission = emit_event(lua_, "long", {});
    result = emission.resume();
  }).join();
  ASSERT_TRUE(result);
  EXPECT_TRUE(*result) << result->error().to_string();
  run("assert(finished)");
}

TEST_F(TimeBudgetTest, AnExplicitBudgetHoldsOnAnyThreadAndTheOuterOneWins) {
  std::optional<std::string> error;
  std::thread([&] {
    // An explicit budget does not ask which thread it is on. The outer one arms the deadline and
    // sets the message; the inner one finds it armed and changes neither. The inner one is
    // destroyed first and leaves the deadline and the hook to the outer one.
    LuaTimeBudget outer(L, "the configuration x.lua");
    LuaTimeBudget inner(L, "something inside");
    auto ran = test_support::run_lua_chunk(L, "while true do end");
    if (!ran) error = ran.error();
  }).join();
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("the configuration x.lua ran longer than 0.2 s and was stopped"),
            std::string::npos)
      << *error;
  // Once the budget is gone, nothing stops long Lua.
  run("local t = os.clock() while os.clock() - t < 0.3 do end");
}

}  // namespace
}  // namespace lua_support
