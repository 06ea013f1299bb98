// Handlers, emissions that wait, the stop rule, and the main thread's context.

#include "lua-support/events.h"

#include <gtest/gtest.h>

#include <thread>

#include "lua-support/main-thread.h"
#include "test-support/lua-chunk.h"

namespace lua_support {
namespace {

// Stands for an asynchronous operation: the handler's coroutine waits until
// the emission is resumed.
int wait_once(lua_State* L) { return lua_yield(L, 0); }

// Provides a Lua state with a global corvane table holding the event functions and a wait function
// that yields, and a global log table in which handlers record their order.
class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = LuaState::create();
    ASSERT_TRUE(created);
    lua_ = *created;
    L = lua_->get();
    lua_newtable(L);
    set_event_functions(L, -1);
    lua_pushcfunction(L, wait_once);
    lua_setfield(L, -2, "wait");
    lua_setglobal(L, "corvane");
    ASSERT_TRUE(test_support::run_lua_chunk(L, "log = {}"));
  }

  // A failed assertion in here leaves only this helper; the test that called it goes on.
  void run(std::string_view code) {
    auto ran = test_support::run_lua_chunk(L, code);
    ASSERT_TRUE(ran) << ran.error();
  }

  std::string log() {
    StackGuard guard(L);
    EXPECT_TRUE(test_support::run_lua_chunk(L, "return table.concat(log, ' ')", 1));
    // The text is copied into the returned std::string before the guard is destroyed, so it
    // doesn't depend on the Lua string staying on the stack.
    return lua_tostring(L, -1);
  }

  // Resumes until the emission reports an outcome; an empty result means that a handler is
  // waiting. The limit of 100 turns makes an emission that never ends a test failure instead of a
  // hang.
  errors::Result<bool> emit_to_end(std::string_view name, EventArgs args = {}) {
    auto emission = emit_event(lua_, name, std::move(args));
    for (int turn = 0; turn < 100; ++turn) {
      if (auto outcome = emission.resume()) return *outcome;
    }
    return errors::fail("emission never ended");
  }

  LuaContext lua_;
  lua_State* L = nullptr;
};

TEST_F(EventsTest, NoHandlersLetTheDefaultProceed) {
  EXPECT_FALSE(is_event_emission(L));
  auto result = emit_to_end("nothing-here");
  ASSERT_TRUE(result);
  EXPECT_TRUE(*result);
  // The mark appears with the first emission and stays after it has ended, even though no handler
  // ran.
  EXPECT_TRUE(is_event_emission(L));
}

// Only the value false stops the later handlers and turns the result false. Returning nil, a table
// or 0 lets the emission go on.
TEST_F(EventsTest, HandlersRunInOrderAndFalseStopsTheRest) {
  struct Case {
    const char* second_returns;
    bool result;
    const char* log;
  };
  const Case cases[] = {
      {"false", false, "A B"}, {"nil", true, "A B C"}, {"true", true, "A B C"},
      {"{}", true, "A B C"},   {"0", true, "A B C"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Handlers stay registered for the life of the state, so each case uses an event of its own,
    // ev0 to ev4.
    const std::string name = "ev" + std::to_string(n++);
    run("log = {}");
    run("corvane.on('" + name + "', function() table.insert(log, 'A') end)");
    run("corvane.on('" + name + "', function() table.insert(log, 'B') return " + c.second_returns +
        " end)");
    run("corvane.on('" + name + "', function() table.insert(log, 'C') end)");
    auto result = emit_to_end(name);
    ASSERT_TRUE(result) << c.second_returns;
    EXPECT_EQ(*result, c.result) << c.second_returns;
    EXPECT_EQ(log(), c.log) << c.second_returns;
  }
}

TEST_F(EventsTest, ArgumentsAreFreshForEveryHandler) {
  run(R"(
    corvane.on('args', function(t, s) t.x = 'changed' table.insert(log, s) end)
    corvane.on('args', function(t, s) table.insert(log, tostring(t.x)) end)
  )");
  // Pushes the arguments on the coroutine and returns their number. It has to run again for each
  // handler: with a shared table the second handler would log "changed" instead of "nil".
  auto result = emit_to_end("args", [](lua_State* co) {
    lua_newtable(co);
    lua_pushliteral(co, "hello");
    return 2;
  });
  ASSERT_TRUE(result);
  EXPECT_EQ(log(), "hello nil");
}

TEST_F(EventsTest, AWaitingHandlerHoldsTheEmission) {
  run(R"(
    corvane.on('slow', function() table.insert(log, 'start') corvane.wait() table.insert(log, 'end') end)
    corvane.on('slow', function() table.insert(log, 'next') end)
  )");
  auto emission = emit_event(lua_, "slow", {});
  // Runs the first handler up to corvane.wait(). The second handler must not start while the first
  // is suspended.
  EXPECT_FALSE(emission.resume());
  EXPECT_EQ(log(), "start");
  // Continues behind the wait, finishes the first handler and runs the second in the same call.
  auto outcome = emission.resume();
  // The outcome has three layers: whether the emission has ended, whether it ended without an
  // error, and whether the default action may proceed.
  ASSERT_TRUE(outcome);
  ASSERT_TRUE(*outcome);
  EXPECT_TRUE(**outcome);
  EXPECT_EQ(log(), "start end next");
}

TEST_F(EventsTest, EmitFromLuaWaitsForNestedHandlers) {
  run(R"(
    corvane.on('inner', function(v) table.insert(log, 'inner ' .. v) corvane.wait() table.insert(log, 'inner done') return false end)
    corvane.on('inner', function() table.insert(log, 'never') end)
    corvane.on('outer', function()
      table.insert(log, 'outer')
      table.insert(log, tostring(corvane.emit('inner', 7)))
    end)
  )");
  auto emission = emit_event(lua_, "outer", {});
  // The wait in the inner handler suspends the outer handler too, so the outer emission has no
  // outcome yet.
  EXPECT_FALSE(emission.resume());
  EXPECT_EQ(log(), "outer inner 7");
  auto outcome = emission.resume();
  ASSERT_TRUE(outcome && *outcome);
  // The inner handler's false skips the 'never' handler and becomes the return value of
  // corvane.emit. The outer handler itself returns nothing, so the outer result stays true.
  EXPECT_TRUE(**outcome);
  EXPECT_EQ(log(), "outer inner 7 inner done false");
}

TEST_F(EventsTest, EmitOutsideACoroutineRunsHandlersThatDoNotWait) {
  run("corvane.on('quick', function(a, b) table.insert(log, a .. b) return false end)");
  // The chunk does not run in a coroutine, yet emit works and passes on both arguments as long as
  // no handler yields.
  run("table.insert(log, tostring(corvane.emit('quick', 'x', 'y')))");
  EXPECT_EQ(log(), "xy false");
  run("corvane.on('waits', function() corvane.wait() end)");
  auto failed = test_support::run_lua_chunk(L, "corvane.emit('waits')");
  ASSERT_FALSE(failed);
  // Only part of the message is compared, since the rest of the text is not the point here.
  EXPECT_NE(failed.error().find("not called from a coroutine"), std::string::npos);
}

TEST_F(EventsTest, ErrorsEndTheEmission) {
  run(R"(
    corvane.on('bad', function() table.insert(log, 'A') end)
    corvane.on('bad', function() error('handler broke', 0) end)
    corvane.on('bad', function() table.insert(log, 'C') end)
  )");
  auto result = emit_to_end("bad");
  ASSERT_FALSE(result);
  // Level 0 in the Lua error call adds no position, so the message must arrive exactly as raised.
  EXPECT_EQ(result.error().to_string(), "handler broke");
  // Checked before the second emission below, which runs the first handler again and logs another
  // 'A'.
  EXPECT_EQ(log(), "A");

  auto from_lua = test_support::run_lua_chunk(L, "corvane.emit('bad')");
  ASSERT_FALSE(from_lua);
  EXPECT_EQ(from_lua.error(), "handler broke");
}

TEST_F(EventsTest, HandlerListsWithHolesOrStrangersStop) {
  run(R"(
    corvane.on('holes', function() table.insert(log, 'first') end)
    corvane.on('holes', function() table.insert(log, 'second') end)
  )");
  // The handlers of an event live in a registry table under this prefix and the event name, so the
  // test can alter the list directly.
  push_registry_value(L, "corvane-event-holes");
  lua_pushnil(L);
  lua_rawseti(L, -2, 1);
  // Replaces the first handler, which makes the list wait_once followed by the 'second' handler.
  lua_pushcfunction(L, wait_once);
  lua_rawseti(L, -2, 1);
  lua_pop(L, 1);
  // Index 1 now waits; after it comes the second handler.
  auto emission = emit_event(lua_, "holes", {});
  // wait_once yields on the first resume, and the next one goes on to the handler at index 2.
  EXPECT_FALSE(emission.resume());
  EXPECT_TRUE(emission.resume());
  EXPECT_EQ(log(), "second");

  run("log = {}");
  push_registry_value(L, "corvane-event-holes");
  // Turns the list into 1, nil, wait_once: a value that is no function in front of a hole.
  lua_pushnil(L);
  lua_rawseti(L, -2, 2);
  lua_pushcfunction(L, wait_once);
  lua_rawseti(L, -2, 3);
  lua_pushinteger(L, 1);
  lua_rawseti(L, -2, 1);
  lua_pop(L, 1);
  auto stranger = emit_to_end("holes");
  ASSERT_FALSE(stranger);
  // The integer at index 1 ends the emission with an error; it is not skipped.
  EXPECT_EQ(stranger.error().to_string(), "error converting Lua integer to function");
}

TEST_F(EventsTest, RegistrationErrors) {
  // Puts a number where the list of handlers for 'x' belongs, so corvane.on must refuse it instead
  // of overwriting it.
  lua_pushinteger(L, 5);
  set_registry_value(L, "corvane-event-x");
  auto failed = test_support::run_lua_chunk(L, "corvane.on('x', print)");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "registry key for corvane-event-x has invalid type");

  auto not_function = test_support::run_lua_chunk(L, "corvane.on('y', 5)");
  ASSERT_FALSE(not_function);
  EXPECT_EQ(not_function.error(), "bad argument #2: error converting Lua integer to function");

  // A number names the event by its text.
  run("corvane.on(12, function() table.insert(log, 'twelve') end)");
  // Emitting the string "12" finds the handler registered with the number 12.
  ASSERT_TRUE(emit_to_end("12"));
  EXPECT_EQ(log(), "twelve");
}

TEST_F(EventsTest, UserCallbacksGetNumberedNames) {
  // Fixes the starting value of the counter, from which the expected names follow.
  lua_pushinteger(L, 0);
  set_registry_value(L, "corvane-user-callback-count");
  ASSERT_TRUE(test_support::run_lua_chunk(L, "return function() table.insert(log, 'cb') end", 1));
  auto first = register_user_callback(L, -1);
  // Registering the same function again gives a second name, not the first one.
  auto second = register_user_callback(L, -1);
  lua_pop(L, 1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, "user-defined-0");
  EXPECT_EQ(*second, "user-defined-1");
  push_registry_value(L, "corvane-user-callback-count");
  // The counter holds the next number to hand out, so two registrations move it from 0 to 2.
  EXPECT_EQ(lua_tointeger(L, -1), 2);
  lua_pop(L, 1);
  ASSERT_TRUE(emit_to_end("user-defined-1"));
  EXPECT_EQ(log(), "cb");
}

TEST_F(EventsTest, CallbackCallsOnlyTheFirstHandler) {
  run(R"(
    corvane.on('title', function(a) table.insert(log, 'A') return 'title ' .. a, 'extra' end)
    corvane.on('title', function() table.insert(log, 'B') return 'other' end)
  )");
  // Exactly one value is left on the stack: 'extra' is dropped and the second handler isn't
  // called, as the log shows.
  ASSERT_TRUE(call_event_callback(L, "title", [](lua_State* L) {
    lua_pushliteral(L, "x");
    return 1;
  }));
  EXPECT_STREQ(lua_tostring(L, -1), "title x");
  lua_pop(L, 1);
  EXPECT_EQ(log(), "A");
  EXPECT_EQ(lua_gettop(L), 0);

  // A missing handler is no error; the caller gets nil as the result.
  ASSERT_TRUE(call_event_callback(L, "no-handler", {}));
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);

  run("corvane.on('raises', function() error('nope', 0) end)");
  auto failed = call_event_callback(L, "raises", {});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().to_string(), "nope");
  // On failure neither the error value nor a result stays on the stack.
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST(MainThreadTest, TakesTheNewestContextFromThePipe) {
  mark_lua_main_thread();
  // Expects that nothing has been sent to the process-wide pipe yet, since an earlier context
  // would show up here.
  EXPECT_EQ(with_lua_config_on_main_thread([](LuaContext lua) { return lua; }), nullptr);
  auto first = LuaState::create();
  auto second = LuaState::create();
  ASSERT_TRUE(first && second);
  std::thread loader([&] {
    send_lua_context_to_main_thread(*first);
    send_lua_context_to_main_thread(*second);
  });
  // Joining first makes sure that both contexts are in the pipe, the second one last.
  loader.join();
  std::weak_ptr<LuaState> dropped = *first;
  // Drops the test's own reference, leaving the pipe as the owner that keeps the first context
  // alive.
  first->reset();
  EXPECT_EQ(with_lua_config_on_main_thread([](LuaContext lua) { return lua; }), *second);
  // Taking the newest context empties the pipe, so the older one is released without ever having
  // been current.
  EXPECT_TRUE(dropped.expired());
  // The slot keeps its context while the pipe is empty.
  EXPECT_EQ(with_lua_config_on_main_thread([](LuaContext lua) { return lua; }), *second);
}

// A new thread has its own unmarked slot, whatever the test thread did before. The abort ends the
// child process in which the death test runs its statement.
TEST(MainThreadDeathTest, OtherThreadsMayNotAsk) {
  EXPECT_DEATH(
      {
        std::thread other([] { with_lua_config_on_main_thread([](LuaContext) {}); });
        other.join();
      },
      "with_lua_config_on_main_thread not called\n             from main thread");
}

}  // namespace
}  // namespace lua_support
