// The scoped executor: where `spawn` goes while it exists, what its run
// drives, and what becomes of its tasks when it goes.

#include <gtest/gtest.h>

#include "executor/promise/promise.h"
#include "executor/schedule/spawn.h"
#include "executor/tests/loop-fixture.h"

namespace executor {
namespace {

using testing::DropFlag;

class ScopedExecutorTest : public ::testing::Test {
 protected:
  // Any task that reaches the main-thread schedulers is counted here.
  void SetUp() override {
    set_schedulers([this](Runnable) { ++main_thread_tasks_; },
                   [this](Runnable) { ++main_thread_tasks_; });
  }
  void TearDown() override {
    set_schedulers([](Runnable) {}, [](Runnable) {});
  }
  int main_thread_tasks_ = 0;
};

Task<int> value(int v) { co_return v; }

Task<int> add_two(JoinHandle<int> a, JoinHandle<int> b) {
  int x = co_await a;
  int y = co_await b;
  co_return x + y;
}

TEST_F(ScopedExecutorTest, SpawnedTasksRunOnlyInsideRun) {
  ScopedExecutor guard;
  auto a = spawn(value(2));
  auto b = spawn_with_low_priority(value(5));
  EXPECT_FALSE(a.is_finished());
  EXPECT_EQ(ScopedExecutor::run(add_two(std::move(a), std::move(b))), 7);
  EXPECT_EQ(main_thread_tasks_, 0);
}

TEST_F(ScopedExecutorTest, MainThreadSpawnNeverUsesIt) {
  ScopedExecutor guard;
  spawn_into_main_thread(value(1)).detach();
  EXPECT_EQ(main_thread_tasks_, 1);
}

Task<int> await_value(PromiseFuture<int> future, DropFlag) {
  auto r = co_await future;
  co_return *r;
}

TEST_F(ScopedExecutorTest, PendingTasksDieWithTheExecutor) {
  Promise<int> promise;
  auto dropped = std::make_shared<bool>(false);
  std::optional<JoinHandle<int>> pending;
  {
    ScopedExecutor guard;
    pending.emplace(spawn(await_value(promise.get_future(), DropFlag{dropped})));
    EXPECT_EQ(ScopedExecutor::run(value(1)), 1);
    EXPECT_FALSE(*dropped);
  }
  // The waiting task is woken into an executor that no longer exists.
  promise.result(4);
  EXPECT_TRUE(*dropped);
  EXPECT_FALSE(pending->is_finished());
}

TEST_F(ScopedExecutorTest, NewGuardReplacesTheInstalledExecutor) {
  ScopedExecutor first;
  std::weak_ptr<Executor> old = scoped_executor();
  {
    ScopedExecutor second;
    EXPECT_TRUE(old.expired());
    EXPECT_NE(scoped_executor(), nullptr);
  }
  // The inner guard emptied the slot; the outer drop then does nothing.
  EXPECT_EQ(scoped_executor(), nullptr);
}

TEST(ScopedExecutorDeathTest, RunWithoutAnExecutorIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(ScopedExecutor::run(value(1)),
               "SCOPED_EXECUTOR to be alive as long as ScopedExecutor");
}

}  // namespace
}  // namespace executor
