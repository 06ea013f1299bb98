// sleep_ms: the coroutine waits at least the given time and gets no
// results, fractions and numeric strings are read as millisecond counts
// the way the argument reader reads them, a wait that cannot be done outside a coroutine
// fails with Lua's yield error, and the longest count never overflows its
// deadline.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

#include "lua-api/time-funcs/sleep-timer.h"
#include "lua-api/time-funcs/tests/time-lua-context.h"
#include "lua-support/async-function.h"

namespace lua_api::time_funcs {
namespace {

using SleepMsTest = test::TimeLuaTest;
using std::chrono::milliseconds;

TEST_F(SleepMsTest, WaitsAtLeastTheGivenTime) {
  const struct {
    std::string_view argument;
    milliseconds at_least;
  } cases[] = {
      {"20", milliseconds(20)},
      {"'20'", milliseconds(20)},
      {"1.9", milliseconds(1)},
      {"'15.5'", milliseconds(15)},
      {"-0.5", milliseconds(0)},
      {"0", milliseconds(0)},
  };
  for (const auto& c : cases) {
    const auto start = SleepClock::now();
    EXPECT_EQ(run("return select('#', corvane.sleep_ms(" + std::string(c.argument) + "))"), "0")
        << c.argument;
    EXPECT_GE(SleepClock::now() - start, c.at_least) << c.argument;
  }
}

TEST_F(SleepMsTest, SleepsOfSeveralCoroutinesEndInDeadlineOrder) {
  // Both wait at once, and the shorter wait completes first.
  lua_State* first = lua_newthread(L);
  lua_State* second = lua_newthread(L);
  ASSERT_EQ(luaL_loadstring(first, "corvane.sleep_ms(40)"), LUA_OK);
  ASSERT_EQ(luaL_loadstring(second, "corvane.sleep_ms(5)"), LUA_OK);
  int count = 0;
  ASSERT_EQ(lua_resume(first, L, 0, &count), LUA_YIELD);
  auto long_wait = lua_support::take_pending_wait(first);
  ASSERT_EQ(lua_resume(second, L, 0, &count), LUA_YIELD);
  auto short_wait = lua_support::take_pending_wait(second);
  ASSERT_TRUE(long_wait && short_wait);
  short_wait->wait();
  EXPECT_FALSE(long_wait->is_complete());
  long_wait->wait();
  EXPECT_EQ(lua_resume(second, L, 0, &count), LUA_OK);
  EXPECT_EQ(lua_resume(first, L, 0, &count), LUA_OK);
  lua_pop(L, 2);
}

TEST_F(SleepMsTest, OutsideACoroutineOnlyAZeroSleepReturns) {
  EXPECT_TRUE(test_support::run_lua_chunk(L, "corvane.sleep_ms(0)"));
  EXPECT_EQ(test_support::run_lua_chunk(L, "corvane.sleep_ms(5)").error(),
            "attempt to yield from outside a coroutine");
}

TEST_F(SleepMsTest, TheLongestSleepWaitsWithoutOverflow) {
  // 2^64 - 1 as a string stays exact; its deadline saturates to never.
  lua_State* co = lua_newthread(L);
  ASSERT_EQ(luaL_loadstring(co, "corvane.sleep_ms('18446744073709551615')"), LUA_OK);
  int count = 0;
  ASSERT_EQ(lua_resume(co, L, 0, &count), LUA_YIELD);
  auto wait = lua_support::take_pending_wait(co);
  ASSERT_TRUE(wait);
  EXPECT_FALSE(wait->is_complete());
  lua_pop(L, 1);
}

TEST(SleepDeadlineTest, SaturatesAtTheLargestInstant) {
  const auto now = SleepClock::now();
  const auto max = SleepClock::time_point::max();
  const std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(sleep_deadline(now, 20), now + milliseconds(20));
  EXPECT_EQ(sleep_deadline(now, 0), now);
  EXPECT_EQ(sleep_deadline(now, largest), max);
  EXPECT_EQ(sleep_deadline(now, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())), max);
  EXPECT_EQ(sleep_deadline(max - milliseconds(5), 10), max);
  EXPECT_EQ(sleep_deadline(max, 1), max);
}

}  // namespace
}  // namespace lua_api::time_funcs
