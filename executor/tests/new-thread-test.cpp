// Functions run on threads of their own and their results as tasks.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "executor/schedule/spawn.h"
#include "executor/tests/loop-fixture.h"
#include "executor/thread/spawn-into-new-thread.h"

namespace executor {
namespace {

using NewThreadTest = testing::LoopTest;

// All three threads start before any result is awaited. The exception stays inside its thread: the
// handle gives a fixed error, and the text "ended abnormally" doesn't reach the caller.
TEST_F(NewThreadTest, DeliversValueErrorAndAbnormalEnd) {
  auto value = spawn_into_new_thread([]() -> errors::Result<int> { return 42; });
  auto error = spawn_into_new_thread([]() -> errors::Result<int> { return errors::fail("bad"); });
  auto thrown = spawn_into_new_thread(
      []() -> errors::Result<int> { throw std::runtime_error("ended abnormally"); });
  run_until_finished(value);
  run_until_finished(error);
  run_until_finished(thrown);
  EXPECT_EQ(value.take(), 42);
  EXPECT_EQ(error.take().error().to_string(), "bad");
  EXPECT_EQ(thrown.take().error().to_string(), "thread terminated without providing a result");
}

TEST_F(NewThreadTest, ManyThreadsAtOnce) {
  std::vector<JoinHandle<errors::Result<int>>> handles;
  for (int i = 0; i < 32; ++i) {
    // The index is captured by value because the thread may read it after the loop has moved on.
    handles.push_back(spawn_into_new_thread([i]() -> errors::Result<int> { return i * i; }));
  }
  for (int i = 0; i < 32; ++i) {
    // Threads may finish in any order; a result that is ready early stays in its handle until its
    // turn.
    run_until_finished(handles[i]);
    EXPECT_EQ(handles[i].take(), i * i);
  }
}

TEST_F(NewThreadTest, GoesToTheScopedExecutorWhileOneExists) {
  ScopedExecutor guard;
  auto body = []() -> Task<errors::Result<std::string>> {
    auto handle = spawn_into_new_thread(
        []() -> errors::Result<std::string> { return std::string("from a thread"); });
    co_return co_await handle;
  };
  // The guard must exist before the body runs, since the inner spawn looks for a scoped executor.
  // The empty loop queue afterwards supports that the work didn't go there.
  EXPECT_EQ(ScopedExecutor::run(body()), "from a thread");
  EXPECT_EQ(loop_->queued(), 0u);
}

}  // namespace
}  // namespace executor
