// Asynchronous Lua functions: results and errors reach the waiting
// coroutine, arguments fail before any work, synchronous callers get Lua's
// yield error, and a dropped coroutine stops the work.

#include "lua-support/async-function.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "lua-support/lua-function.h"
#include "test-support/lua-chunk.h"
#include "test-support/lua-coroutine.h"

namespace lua_support {
namespace {

// Upper limit for a single wait. A passing test ends its waits by notification long before;
// running out makes wait_until return false.
constexpr auto kPatience = std::chrono::seconds(60);

// What the jobs of a test did, watched from the test thread.
struct Journal {
  std::mutex mutex;
  std::condition_variable changed;
  int started = 0;
  // Raised before a step waits at the gate, whereas steps is raised after it. A test can thus tell
  // that a step has begun but is still held.
  int at_gate = 0;
  int steps = 0;
  // Open from the start, so that only a test which closes the gate itself holds its jobs.
  bool gate_open = true;
  bool destroyed = false;

  // Notifies under the lock: the test may destroy the journal as soon as
  // its wait ends.
  template <class F>
  void update(F&& change) {
    std::lock_guard lock(mutex);
    change();
    changed.notify_all();
  }
  template <class P>
  bool wait_until(P&& done) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, kPatience, done);
  }
};

// The start function is a template argument and can't carry a fixture pointer, so it and the jobs
// reach the current test's journal through this global.
Journal* journal = nullptr;

// Counts to the number given, one step a number, and returns the squares;
// a negative number fails at that step. Each step passes the gate first.
class Counting final : public AsyncJob {
 public:
  explicit Counting(lua_Integer target) : target_(target) {}
  ~Counting() override {
    journal->update([] { journal->destroyed = true; });
  }

  // With target 3 the steps append 0, 1, 4 and 9, and the fourth returns true because reached_
  // becomes 4. A target of 0 still takes one step.
  errors::Result<bool> step() override {
    journal->update([] { ++journal->at_gate; });
    journal->wait_until([] { return journal->gate_open; });
    journal->update([] { ++journal->steps; });
    // Comes after steps is raised, so a failing step is counted too.
    if (target_ < 0) return errors::failf("cannot count to {}", target_);
    squares_.push_back(reached_ * reached_);
    return ++reached_ > target_;
  }

  // Leaves two values for the Lua caller, the array of squares and then the word, and returns
  // their number.
  errors::Result<int> push_results(lua_State* L) override {
    lua_createtable(L, static_cast<int>(squares_.size()), 0);
    for (std::size_t i = 0; i < squares_.size(); ++i) {
      lua_pushinteger(L, squares_[i]);
      // Lua arrays start at 1, hence the shift from the zero-based vector index.
      lua_rawseti(L, -2, static_cast<lua_Integer>(i) + 1);
    }
    lua_pushliteral(L, "done");
    return 2;
  }

 private:
  lua_Integer target_;
  lua_Integer reached_ = 0;
  std::vector<lua_Integer> squares_;
};

// Reads the argument first and raises started only once that worked, so the journal shows whether
// a call got past its arguments. A Lua number is accepted as its text: count(3) arrives as "3".
errors::Result<std::unique_ptr<AsyncJob>> start_counting(lua_State* L) {
  auto text = arg_utf8_text(L, 1);
  if (!text) return std::unexpected(text.error());
  journal->update([] { ++journal->started; });
  return std::make_unique<Counting>(std::stoll(*text));
}

// Gives each test its own Lua state, with the counting job behind the global function count, and
// its own journal.
class AsyncFunctionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal = &journal_;
    auto created = LuaState::create();
    ASSERT_TRUE(created);
    lua_ = *created;
    L = lua_->get();
    lua_pushcfunction(L, async_lua_function<start_counting>);
    lua_setglobal(L, "count");
  }
  void TearDown() override {
    // The state goes first, so coroutines it still holds are released before the wait for a job to
    // end.
    lua_.reset();
    // The pool may still hold a job of this test until it is destroyed.
    if (journal_.started > 0) journal_.wait_until([this] { return journal_.destroyed; });
    journal = nullptr;
  }

  Journal journal_;
  std::shared_ptr<LuaState> lua_;
  lua_State* L = nullptr;
};

TEST_F(AsyncFunctionTest, TheCoroutineGetsTheResultsOfEveryStep) {
  auto ran = test_support::run_lua_coroutine(
      L, "local t, word = count(3); return table.concat(t, ',') .. ' ' .. word", 1);
  ASSERT_TRUE(ran) << ran.error();
  EXPECT_STREQ(lua_tostring(L, -1), "0,1,4,9 done");
  // One step for each number from 0 to 3.
  EXPECT_EQ(journal_.steps, 4);
}

TEST_F(AsyncFunctionTest, EachFinishedCallCountsOnceForWaitingDrivers) {
  // The counter is compared with an earlier reading because other tests in the same process may
  // have raised it already.
  const std::uint64_t before = async_completions();
  // The second call fails inside pcall and must count as finished just like the first.
  ASSERT_TRUE(test_support::run_lua_coroutine(L, "count(2) pcall(count, -1)"));
  EXPECT_EQ(async_completions(), before + 2);
  // The counter has already passed before + 1, so the wait succeeds even with no time to spare.
  EXPECT_TRUE(wait_for_async_completion(before + 1, std::chrono::milliseconds(0)));
}

TEST_F(AsyncFunctionTest, FailuresReachTheCaller) {
  const std::pair<std::string, std::string> cases[] = {
      {"count(-1)", "cannot count to -1"},
      {"count({})",
       "bad argument #1: error converting Lua table to String (expected string or number)"},
      {"count()",
       "bad argument #1: error converting Lua nil to String (expected string or number)"},
      {"count('\\xff')",
       "bad argument #1: error converting Lua string to String (invalid utf-8 sequence of 1 bytes "
       "from index 0)"},
  };
  for (const auto& [call, message] : cases) {
    // The pcall sits inside the coroutine, so this also checks that an error raised after the
    // yield is caught by the Lua code around the call.
    auto ran = test_support::run_lua_coroutine(
        L, "local ok, e = pcall(function() return " + call + " end); return ok, e", 2);
    ASSERT_TRUE(ran) << ran.error();
    EXPECT_FALSE(lua_toboolean(L, -2)) << call;
    EXPECT_STREQ(lua_tostring(L, -1), message.c_str()) << call;
    lua_pop(L, 2);
  }
  // Only count(-1) has a readable argument; the other three calls fail before started is raised.
  EXPECT_EQ(journal_.started, 1) << "argument errors come before any work";
}

TEST_F(AsyncFunctionTest, SynchronousCallersGetLuasYieldErrorAndNoWorkStarts) {
  auto ran = test_support::run_lua_chunk(L, "count(2)");
  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.error(), "attempt to yield from outside a coroutine");
  // string.gsub calls its replacement function from C and can't be suspended in the middle, so
  // yielding is refused even though a coroutine is running.
  auto across = test_support::run_lua_coroutine(
      L, "return string.gsub('a', 'a', function() return count(1) end)");
  ASSERT_FALSE(across);
  EXPECT_EQ(across.error(), "attempt to yield across a C-call boundary");
  EXPECT_EQ(journal_.steps, 0);
}

TEST_F(AsyncFunctionTest, ADroppedCoroutineStopsTheWork) {
  // Holds the job inside its first step until the coroutine is gone.
  journal_.gate_open = false;
  // The stack slot on L is the only thing that keeps this coroutine alive.
  lua_State* co = lua_newthread(L);
  ASSERT_EQ(luaL_loadstring(co, "return count(5)"), LUA_OK);
  int count = 0;
  ASSERT_EQ(lua_resume(co, L, 0, &count), LUA_YIELD);
  lua_pop(co, count);
  // Without this wait the coroutine could be dropped before the first step began, and the step
  // count below would be uncertain.
  ASSERT_TRUE(journal_.wait_until([this] { return journal_.at_gate == 1; }));
  lua_pop(L, 1);
  // A full collection finalizes the now unreachable coroutine, which is what must cancel the job.
  lua_gc(L, LUA_GCCOLLECT);
  journal_.update([this] { journal_.gate_open = true; });
  ASSERT_TRUE(journal_.wait_until([this] { return journal_.destroyed; }));
  // The held step finishes once the gate opens, but no other follows; left alone, count(5) would
  // take six.
  EXPECT_EQ(journal_.steps, 1);
}

}  // namespace
}  // namespace lua_support
