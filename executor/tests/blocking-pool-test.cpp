// The pool for blocking work: every job runs, jobs run side by side, and a
// job may queue the next step of its work.

#include "executor/thread/blocking-pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace executor {
namespace {

constexpr auto kPatience = std::chrono::seconds(60);

struct Counter {
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t count = 0;

  void add() {
    {
      std::lock_guard lock(mutex);
      ++count;
    }
    changed.notify_all();
  }
  bool wait_for(std::size_t wanted) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, kPatience, [&] { return count >= wanted; });
  }
};

TEST(BlockingPoolTest, RunsEveryJob) {
  auto done = std::make_shared<Counter>();
  for (int i = 0; i < 200; ++i) run_blocking([done] { done->add(); });
  EXPECT_TRUE(done->wait_for(200));
}

TEST(BlockingPoolTest, JobsThatBlockRunSideBySide) {
  // Each job waits until all have started: with fewer threads than jobs
  // this would never finish.
  auto started = std::make_shared<Counter>();
  auto finished = std::make_shared<Counter>();
  for (std::size_t i = 0; i < kBlockingPoolThreads; ++i) {
    run_blocking([started, finished] {
      started->add();
      started->wait_for(kBlockingPoolThreads);
      finished->add();
    });
  }
  EXPECT_TRUE(finished->wait_for(kBlockingPoolThreads));
}

void step(std::shared_ptr<Counter> steps, int left) {
  steps->add();
  if (left > 0) run_blocking([steps, left] { step(steps, left - 1); });
}

TEST(BlockingPoolTest, AJobQueuesItsNextStep) {
  auto steps = std::make_shared<Counter>();
  run_blocking([steps] { step(steps, 9); });
  EXPECT_TRUE(steps->wait_for(10));
}

}  // namespace
}  // namespace executor
