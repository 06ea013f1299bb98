// Event emissions as tasks on a main-thread loop: a handler that waits lets
// the loop run other work and resumes when another thread completes its
// wait; the results of handlers that prevent the default action, fail or
// yield for nothing.

#include "lua-api/corvane/emit-event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "executor/event-loop/event-loop.h"
#include "executor/schedule/schedulers.h"
#include "executor/schedule/spawn.h"
#include "lua-api/corvane/lua-context.h"
#include "lua-support/async-function.h"
#include "test-support/lua-chunk.h"

namespace lua_api {
namespace {

// The completion that the Lua function `gate` waits for; the test completes it.
std::shared_ptr<lua_support::AsyncWait> gate_wait;

// Called from Lua through async_lua_function. Each call makes a new wait and publishes it in
// gate_wait, so a non-null gate_wait tells the test that a handler has reached gate().
errors::Result<lua_support::AsyncCall> gate(lua_State*) {
  gate_wait = std::make_shared<lua_support::AsyncWait>();
  // Supplies the results once the wait is complete: one string, which becomes the value of gate()
  // in the handler.
  return lua_support::AsyncCall{gate_wait, [](lua_State* L) -> errors::Result<int> {
                                  lua_pushstring(L, "opened");
                                  return 1;
                                }};
}

class EmitEventTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = executor::EventLoop::create();
    ASSERT_TRUE(created.has_value());
    loop_ = std::move(*created);
    // Has to come before the first emit, because spawn hands its tasks to the installed
    // schedulers.
    loop_->install_as_schedulers();
    new_context();
  }
  // A fresh context with the global `gate`.
  void new_context() {
    auto made = make_lua_context("", LuaSearchDirs{"/h", {"/c"}, "/d"});
    ASSERT_TRUE(made) << made.error().to_string();
    // Replaces the previous context, and with it the handlers registered there.
    lua_ = *made;
    lua_pushcfunction(lua_->get(), lua_support::async_lua_function<gate>);
    lua_setglobal(lua_->get(), "gate");
  }
  void TearDown() override {
    lua_.reset();
    // gate_wait is global. If it were left set, the next test waiting for it to become non-null
    // would go on at once.
    gate_wait.reset();
    // The loop's schedulers are replaced before the loop is destroyed, so work scheduled later is
    // dropped and does not reach a dead loop.
    executor::set_schedulers([](executor::Runnable) {}, [](executor::Runnable) {});
    loop_.reset();
  }

  void run(const std::string& code) {
    auto ran = test_support::run_lua_chunk(lua_->get(), code);
    ASSERT_TRUE(ran) << ran.error();
  }
  std::string global(const char* name) {
    lua_getglobal(lua_->get(), name);
    std::string text = luaL_tolstring(lua_->get(), -1, nullptr);
    // luaL_tolstring pushes the text on top of the value, so two entries come off. An unset global
    // reads as "nil".
    lua_pop(lua_->get(), 2);
    return text;
  }
  // Starts one emission whose handlers receive the single argument "arg". The test must run the
  // loop until the handle is finished before it takes the outcome.
  executor::JoinHandle<errors::Result<bool>> emit(std::string name) {
    return executor::spawn(emit_event_task(lua_, std::move(name), [](lua_State* L) {
      lua_pushstring(L, "arg");
      return 1;
    }));
  }

  std::unique_ptr<executor::EventLoop> loop_;
  lua_support::LuaContext lua_;
};

TEST_F(EmitEventTaskTest, AWaitingHandlerLetsTheLoopRunAndResumesWhenItsWaitCompletes) {
  run(R"(
    local corvane = require 'corvane'
    corvane.on('ev', function(a) got = a .. ' ' .. gate() end)
    corvane.on('ev', function() second = 'ran' end)
  )");
  auto handle = emit("ev");
  loop_->run_until([] { return gate_wait != nullptr; });
  // The loop is free while the handler waits.
  bool other_work_ran = false;
  // The flag is a parameter and not a capture: the coroutine frame keeps its own copy of a
  // parameter, while the lambda object is gone at the end of this statement.
  executor::spawn([](bool* flag) -> executor::Task<void> {
    *flag = true;
    co_return;
  }(&other_work_ran)).detach();
  loop_->run_until([&] { return other_work_ran; });
  EXPECT_FALSE(handle.is_finished());
  // Handlers run one after another, so the second has not started while the first waits.
  EXPECT_EQ(global("second"), "nil");

  std::thread opener([wait = gate_wait] { wait->complete(); });
  loop_->run_until([&] { return handle.is_finished(); });
  // Joined before any assertion can leave the test, since destroying a joinable std::thread ends
  // the process.
  opener.join();
  auto outcome = handle.take();
  ASSERT_TRUE(outcome) << outcome.error().to_string();
  EXPECT_TRUE(*outcome);
  EXPECT_EQ(global("got"), "arg opened");
  EXPECT_EQ(global("second"), "ran");
}

TEST_F(EmitEventTaskTest, OutcomesOfHandlers) {
  struct Case {
    const char* handlers;
    const char* expected;  // "true", "false" or the error text
  };
  // With no handlers the default action goes ahead. A handler returning false stops the chain, so
  // the second one never raises its 'x'. Level 0 in error() leaves out the position prefix.
  const Case cases[] = {
      {"", "true"},
      {"corvane.on('ev', function() return false end) corvane.on('ev', function() error('x') end)",
       "false"},
      {"corvane.on('ev', function() error('broken handler', 0) end)", "broken handler"},
      {"corvane.on('ev', function() coroutine.yield() end)",
       "attempt to yield from outside a coroutine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handlers);
    // All cases use the event name 'ev', so handlers from an earlier case must not linger.
    new_context();
    run(std::string("local corvane = require 'corvane' ") + c.handlers);
    auto handle = emit("ev");
    loop_->run_until([&] { return handle.is_finished(); });
    auto outcome = handle.take();
    const std::string text =
        outcome ? (*outcome ? "true" : "false") : outcome.error().to_string();
    EXPECT_NE(text.find(c.expected), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace lua_api
