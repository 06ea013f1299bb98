// Functions that wait: suspension and resumption, errors, callers that cannot
// yield, coroutines resumed early or dropped, and the blocking driver.

#include "lua-support/async-function.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "lua-support/lua-function.h"
#include "test-support/lua-chunk.h"

namespace lua_support {
namespace {

// The works started by `gate`, for the test to complete; finishing one pushes
// its argument, or raises it when it begins with "fail:". A true second
// argument completes the work at once.
struct Gates {
  std::mutex mutex;
  std::condition_variable started;
  std::vector<std::shared_ptr<AsyncWait>> waits;
  std::atomic<int> finished{0};
  std::atomic<int> destroyed{0};

  // Completes the first work once it has started, from another thread.
  std::thread complete_first_from_another_thread() {
    return std::thread([this] {
      std::unique_lock lock(mutex);
      started.wait(lock, [this] { return !waits.empty(); });
      auto wait = waits.front();
      lock.unlock();
      wait->complete();
    });
  }
};
Gates* gates = nullptr;

struct CountsDestruction {
  ~CountsDestruction() { ++gates->destroyed; }
};

errors::Result<AsyncCall> gate(lua_State* L) {
  auto text = arg_text(L, 1);
  if (!text) return std::unexpected(text.error());
  auto wait = std::make_shared<AsyncWait>();
  if (lua_toboolean(L, 2)) wait->complete();
  {
    std::lock_guard lock(gates->mutex);
    gates->waits.push_back(wait);
  }
  gates->started.notify_all();
  auto marker = std::make_shared<CountsDestruction>();
  return AsyncCall{wait, [text = *text, marker](lua_State* L) -> errors::Result<int> {
                     ++gates->finished;
                     if (text.starts_with("fail:")) return errors::fail(text.substr(5));
                     lua_pushlstring(L, text.data(), text.size());
                     return 1;
                   }};
}

class AsyncFunctionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gates = &gates_;
    auto created = LuaState::create();
    ASSERT_TRUE(created);
    lua_ = *created;
    L = lua_->get();
    lua_pushcfunction(L, async_lua_function<gate>);
    lua_setglobal(L, "gate");
  }
  void TearDown() override {
    lua_.reset();
    gates = nullptr;
  }

  // Runs `code` through call_blocking; its first result as text.
  errors::Result<std::string> run_blocking(std::string_view code) {
    StackGuard guard(L);
    if (luaL_loadbufferx(L, code.data(), code.size(), "=test", "t") != LUA_OK) {
      return errors::fail(pop_error_text(L));
    }
    auto called = call_blocking(L, 0, 1);
    if (!called) return std::unexpected(called.error());
    std::size_t len = 0;
    const char* s = luaL_tolstring(L, -1, &len);
    return std::string(s, len);
  }

  Gates gates_;
  LuaContext lua_;
  lua_State* L = nullptr;
};

TEST_F(AsyncFunctionTest, TheCoroutineWaitsUntilTheWorkCompletes) {
  struct Case {
    const char* code;
    const char* expected;
  };
  const Case cases[] = {
      {"return gate('done') .. '!'", "done!"},
      {"local ok, v = pcall(gate, 'inside pcall') return tostring(ok) .. ' ' .. v",
       "true inside pcall"},
  };
  for (const Case& c : cases) {
    gates_.waits.clear();
    std::thread completer = gates_.complete_first_from_another_thread();
    auto result = run_blocking(c.code);
    completer.join();
    ASSERT_TRUE(result) << c.code << ": " << result.error().to_string();
    EXPECT_EQ(*result, c.expected) << c.code;
  }
}

TEST_F(AsyncFunctionTest, ResultsErrorsAndArgumentFailures) {
  struct Case {
    const char* code;
    const char* expected;
  };
  const Case cases[] = {
      {"return gate('a', true)", "a"},
      {"local ok, e = pcall(gate, 'fail:broken', true) return tostring(ok) .. ' ' .. e",
       "false broken"},
      {"local ok, e = pcall(gate, {}) return e",
       "bad argument #1: error converting Lua table to String"},
      {"return select('#', gate('x', true), gate('y', true))", "2"},
  };
  for (const Case& c : cases) {
    auto result = run_blocking(c.code);
    ASSERT_TRUE(result) << c.code << ": " << result.error().to_string();
    EXPECT_EQ(*result, c.expected) << c.code;
  }
}

TEST_F(AsyncFunctionTest, ADriverLearnsTheWaitOnceAndResumesAfterIt) {
  lua_State* co = lua_newthread(L);
  const std::string code = "return gate('resumed')";
  ASSERT_EQ(luaL_loadbufferx(co, code.data(), code.size(), "=test", "t"), LUA_OK);
  int count = 0;
  ASSERT_EQ(lua_resume(co, L, 0, &count), LUA_YIELD);
  lua_pop(co, count);
  auto wait = take_pending_wait(L);
  ASSERT_TRUE(wait);
  EXPECT_FALSE(take_pending_wait(L)) << "a wait is handed over once";
  bool woken = false;
  wait->on_complete([&] { woken = true; });
  gates_.waits.at(0)->complete();
  EXPECT_TRUE(woken);
  ASSERT_EQ(lua_resume(co, L, 0, &count), LUA_OK);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(lua_tostring(co, -1), "resumed");
}

TEST_F(AsyncFunctionTest, CallersThatCannotYieldGetLuasYieldError) {
  auto ran = test_support::run_lua_chunk(L, "return gate('now', true)", 1);
  ASSERT_TRUE(ran) << ran.error();
  EXPECT_STREQ(lua_tostring(L, -1), "now") << "complete work needs no coroutine";
  lua_pop(L, 1);

  EXPECT_EQ(test_support::run_lua_chunk(L, "gate('later')").error(),
            "attempt to yield from outside a coroutine");
  auto nested = run_blocking("return select(2, pcall(table.sort, {1, 2}, function() gate('x') end))");
  ASSERT_TRUE(nested) << nested.error().to_string();
  EXPECT_EQ(*nested, "attempt to yield across a C-call boundary");
  lua_pushcfunction(L, [](lua_State* L) {
    lua_pushstring(L, check_may_wait(L) ? "may wait" : "may not wait");
    return 1;
  });
  lua_setglobal(L, "may_wait");
  EXPECT_EQ(run_blocking("return may_wait()"), "may wait");
  ASSERT_TRUE(test_support::run_lua_chunk(L, "return may_wait()", 1));
  EXPECT_STREQ(lua_tostring(L, -1), "may not wait");
  lua_pop(L, 1);
}

TEST_F(AsyncFunctionTest, ACoroutineResumedEarlyWaitsAgain) {
  ASSERT_TRUE(test_support::run_lua_chunk(L, R"(
    co = coroutine.create(function() return gate('late') end)
    assert(coroutine.resume(co))
    assert(coroutine.status(co) == 'suspended')
    assert(coroutine.resume(co))
    assert(coroutine.status(co) == 'suspended')
  )"));
  ASSERT_EQ(gates_.waits.size(), 1u);
  gates_.waits[0]->complete();
  auto ran = test_support::run_lua_chunk(L, "return select(2, coroutine.resume(co))", 1);
  ASSERT_TRUE(ran) << ran.error();
  EXPECT_STREQ(lua_tostring(L, -1), "late");
  EXPECT_EQ(gates_.finished, 1);
}

TEST_F(AsyncFunctionTest, ADroppedCoroutineDropsItsCallWithoutFinishing) {
  ASSERT_TRUE(test_support::run_lua_chunk(L, R"(
    local co = coroutine.create(function() return gate('never') end)
    assert(coroutine.resume(co))
  )"));
  take_pending_wait(L);
  lua_gc(L, LUA_GCCOLLECT);
  EXPECT_EQ(gates_.destroyed, 1);
  EXPECT_EQ(gates_.finished, 0);
  ASSERT_EQ(gates_.waits.size(), 1u);
  gates_.waits[0]->complete();  // completing abandoned work touches nothing
}

TEST_F(AsyncFunctionTest, TheBlockingDriverRefusesAYieldThatWaitsForNothing) {
  auto result = run_blocking("coroutine.yield(1) return 'after'");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().to_string(), "attempt to yield from outside a coroutine");
  EXPECT_EQ(lua_gettop(L), 0);
  auto failing = run_blocking("error('plain failure', 0)");
  ASSERT_FALSE(failing);
  EXPECT_EQ(failing.error().to_string(), "plain failure");
}

TEST(AsyncWaitTest, TheCallbackRunsOnceWhetherSetBeforeOrAfterCompletion) {
  AsyncWait before;
  int calls = 0;
  before.on_complete([&] { ++calls; });
  EXPECT_EQ(calls, 0);
  before.complete();
  before.complete();
  EXPECT_EQ(calls, 1);
  AsyncWait after;
  after.complete();
  after.on_complete([&] { ++calls; });
  EXPECT_EQ(calls, 2);
  after.wait();
  EXPECT_TRUE(after.is_complete());
}

}  // namespace
}  // namespace lua_support
