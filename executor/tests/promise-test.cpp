// Promises: results written before and after the await, twice, as errors,
// and from other threads while the loop sleeps in poll.

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "executor/promise/promise.h"
#include "executor/schedule/spawn.h"
#include "executor/tests/loop-fixture.h"

namespace executor {
namespace {

using PromiseTest = testing::LoopTest;

// The future is taken by value, so the coroutine frame owns it for the whole wait and callers can
// pass a temporary.
Task<errors::Result<int>> await_promise(PromiseFuture<int> future) { co_return co_await future; }

TEST_F(PromiseTest, ResultWrittenBeforeTheAwait) {
  Promise<int> promise;
  promise.result(3);
  auto handle = spawn(await_promise(promise.get_future()));
  run_until_finished(handle);
  EXPECT_EQ(handle.take(), 3);
}

TEST_F(PromiseTest, ResultWrittenWhileWaiting) {
  Promise<int> promise;
  auto handle = spawn(await_promise(promise.get_future()));
  // With no result written yet, an empty queue means the task has run once and suspended. The
  // result below therefore takes the wake-up path, unlike in the test above.
  await([&] { return loop_->queued() == 0; }, "the task to start waiting");
  EXPECT_FALSE(handle.is_finished());
  promise.result(errors::fail("no luck"));
  run_until_finished(handle);
  auto result = handle.take();
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().to_string(), "no luck");
}

TEST_F(PromiseTest, SecondResultReplacesTheFirst) {
  Promise<int> promise;
  promise.result(1);
  promise.result(2);
  // Both results are written before anything reads, so the task sees only the later one.
  auto handle = spawn(await_promise(promise.get_future()));
  run_until_finished(handle);
  EXPECT_EQ(handle.take(), 2);
}

// No task or event loop takes part: the calling thread itself blocks in wait. The short sleep
// makes it likely that it is already waiting when the result comes.
TEST(PromiseWaitTest, PlainThreadBlocksUntilTheResult) {
  Promise<std::string> promise;
  auto future = promise.get_future();
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    promise.result(std::string("late"));
  });
  EXPECT_EQ(future.wait(), "late");
  writer.join();
}

// Results written by other threads at random moments must each wake the loop,
// which blocks in poll without a time-out in between.
TEST_F(PromiseTest, ResultsFromOtherThreadsAreNeverLost) {
  constexpr int kCount = 300;
  // The vector gets its full size at once and isn't resized, so the elements stay in place while
  // the writers use them by reference.
  std::vector<Promise<int>> promises(kCount);
  std::vector<JoinHandle<errors::Result<int>>> handles;
  for (auto& promise : promises) handles.push_back(spawn(await_promise(promise.get_future())));

  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([&promises, w] {
      std::mt19937 random(w);
      // Writer w takes w, w + 4, w + 8 and so on, so the four cover 0 to 299 without overlap, 75
      // each.
      for (int i = w; i < kCount; i += 4) {
        if (random() % 4 == 0)
          std::this_thread::sleep_for(std::chrono::microseconds(random() % 200));
        promises[i].result(i);
      }
    });
  }
  for (std::size_t i = 0; i < handles.size(); ++i) {
    // Handles are awaited by index while results arrive in any order, so some are finished before
    // their turn and others still need a wake.
    run_until_finished(handles[i]);
    EXPECT_EQ(handles[i].take(), static_cast<int>(i));
  }
  for (auto& writer : writers) writer.join();
}

}  // namespace
}  // namespace executor
