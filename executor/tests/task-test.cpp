// Tasks: awaiting nested tasks, exceptions, cancellation by dropping the
// handle, detaching, thread binding and the missing scheduler.

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "executor/promise/promise.h"
#include "executor/schedule/spawn.h"
#include "executor/tests/loop-fixture.h"

namespace executor {
namespace {

using testing::DropFlag;
using TaskTest = testing::LoopTest;

// Small coroutines are spawned on the fixture's loop, and the tests check what comes out of their
// handles. The usual path is spawn, drive the loop with run_until_finished or await until a
// condition holds, then take the result. The cancellation and detach tests first wait for an empty
// queue, so that the task is already suspended on its promise when the handle goes. The two death
// tests use no fixture, because they need a process where schedulers are absent or set by hand.
Task<int> leaf(int value) { co_return value * 2; }

Task<int> sum_of_leaves(int count) {
  int total = 0;
  for (int i = 1; i <= count; ++i) total += co_await leaf(i);
  co_return total;
}

TEST_F(TaskTest, AwaitsNestedTasks) {
  auto handle = spawn(sum_of_leaves(10));
  run_until_finished(handle);
  // Each leaf doubles its argument, so the sum is 2 * (1 + ... + 10) = 110.
  EXPECT_EQ(handle.take(), 110);
}

Task<int> throws() {
  throw std::runtime_error("boom");
  // Never reached, but the co_return makes this a coroutine. Without it the exception would leave
  // the call itself instead of being kept for the awaiter.
  co_return 0;
}

Task<std::string> catches() {
  try {
    co_await throws();
  } catch (const std::runtime_error& e) {
    co_return std::string(e.what());
  }
  co_return std::string("no exception");
}

TEST_F(TaskTest, ExceptionReachesTheAwaiter) {
  auto nested = spawn(catches());
  auto direct = spawn(throws());
  run_until_finished(nested);
  run_until_finished(direct);
  EXPECT_EQ(nested.take(), "boom");
  // With no coroutine awaiting it, the exception stays in the task until take() rethrows it.
  EXPECT_THROW(direct.take(), std::runtime_error);
}

// The unnamed DropFlag is moved into the coroutine frame and dies with it, which lets a test see
// when the frame is destroyed.
Task<int> wait_for(PromiseFuture<int> future, DropFlag) {
  auto result = co_await future;
  co_return result.value_or(-1);
}

TEST_F(TaskTest, DroppingTheHandleCancelsAWaitingTask) {
  Promise<int> promise;
  auto dropped = std::make_shared<bool>(false);
  {
    auto handle = spawn(wait_for(promise.get_future(), DropFlag{dropped}));
    // The handle must outlive the task's first run. Dropped earlier, it would cancel a task that
    // never reached its co_await.
    await([&] { return loop_->queued() == 0; }, "the task to start waiting");
    EXPECT_FALSE(*dropped);
  }
  await([&] { return *dropped; }, "the task frame to be destroyed");
  // A result written afterwards reaches nobody.
  promise.result(5);
  EXPECT_EQ(loop_->queued(), 0u);
}

Task<void> store_when_ready(PromiseFuture<int> future, std::shared_ptr<int> stored) {
  auto result = co_await future;
  *stored = result.value_or(-1);
}

TEST_F(TaskTest, DetachedTaskRunsToItsEnd) {
  Promise<int> promise;
  auto stored = std::make_shared<int>(0);
  spawn(store_when_ready(promise.get_future(), stored)).detach();
  await([&] { return loop_->queued() == 0; }, "the task to start waiting");
  EXPECT_EQ(*stored, 0);
  // A detach that cancelled the task would leave 0 (or -1, for a dropped
  // promise) behind: only a task that ran past its wait stores the result.
  promise.result(5);
  await([&] { return *stored != 0; }, "the detached task to store its result");
  EXPECT_EQ(*stored, 5);
}

TEST_F(TaskTest, LowPriorityTaskWaitsForNormalOnes) {
  std::vector<int> order;
  // The coroutine reaches `order` through the closure, which its frame does not own. `record` must
  // therefore outlive the three tasks, as the await below ensures; `value` is copied into each
  // frame.
  auto record = [&order](int value) -> Task<void> {
    order.push_back(value);
    co_return;
  };
  // Spawned first yet expected last, so the order {2, 3, 1} can only come from the priority.
  spawn_with_low_priority(record(1)).detach();
  spawn(record(2)).detach();
  spawn(record(3)).detach();
  await([&] { return order.size() == 3; }, "all three tasks");
  EXPECT_EQ(order, (std::vector<int>{2, 3, 1}));
}

TEST(TaskDeathTest, SchedulingBeforeAnySchedulerIsFatal) {
  // The threadsafe style runs the test binary again for the child, so schedulers that earlier
  // tests installed in this process are not there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        std::fprintf(stderr, "configured=%d\n", is_scheduler_configured());
        spawn(leaf(1)).detach();
      },
      "configured=0(.|\n)*no scheduler has been configured");
}

TEST(TaskDeathTest, ThreadBoundTaskRunOnAnotherThreadIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The first scheduler only stores the runnable, so the task first runs where the test chooses,
  // on `other`. `handle` stays in scope so that the task is not cancelled before that.
  EXPECT_DEATH(
      {
        std::vector<Runnable> queued;
        set_schedulers([&](Runnable r) { queued.push_back(std::move(r)); }, [](Runnable) {});
        auto handle = spawn_into_main_thread(leaf(1));
        std::thread other([&] { queued.front().run(); });
        other.join();
      },
      "a thread-bound task was run on another thread");
}

}  // namespace
}  // namespace executor
