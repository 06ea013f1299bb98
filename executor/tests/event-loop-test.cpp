// The main-thread event loop: priority order under load from many threads,
// wake-ups from other threads, timers and descriptor readiness.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "executor/schedule/spawn.h"
#include "executor/tests/loop-fixture.h"

namespace executor {
namespace {

using EventLoopTest = testing::LoopTest;

// One log entry per task run. The priority is recorded because order is promised only among one
// producer's tasks of equal priority.
struct Ran {
  int producer;
  int sequence;
  bool low;
};

// The log has no lock: producers only queue these tasks, and the appends happen on the thread that
// turns the loop. The log must outlive the tasks, which hold a bare pointer to it.
Task<void> record(std::vector<Ran>* log, Ran entry) {
  log->push_back(entry);
  co_return;
}

constexpr int kProducers = 8;
constexpr int kPerProducer = 500;

void produce(std::vector<Ran>* log, int producer) {
  for (int i = 0; i < kPerProducer; ++i) {
    // Of the 500 sequence numbers, 0, 3, ... 498 are low, giving 167 low and 333 normal tasks per
    // producer.
    bool low = i % 3 == 0;
    Ran entry{producer, i, low};
    if (low) {
      spawn_with_low_priority(record(log, entry)).detach();
    } else {
      spawn(record(log, entry)).detach();
    }
  }
}

// Checks that every task ran exactly once and that each producer's tasks of
// one priority ran in the order they were queued.
void expect_each_once_in_order(const std::vector<Ran>& log) {
  ASSERT_EQ(log.size(), static_cast<std::size_t>(kProducers * kPerProducer));
  std::map<std::pair<int, bool>, int> last;
  std::vector<std::vector<int>> seen(kProducers, std::vector<int>(kPerProducer, 0));
  for (const Ran& r : log) {
    ++seen[r.producer][r.sequence];
    // The first entry for a producer and priority is stored, and later ones must be greater than
    // the stored one. Gaps are normal: low runs 0, 3, 6 and normal runs 1, 2, 4, 5.
    auto [it, fresh] = last.try_emplace({r.producer, r.low}, r.sequence);
    if (!fresh) {
      EXPECT_LT(it->second, r.sequence) << "producer " << r.producer;
      it->second = r.sequence;
    }
  }
  for (const auto& counts : seen)
    for (int count : counts) ASSERT_EQ(count, 1);
}

TEST_F(EventLoopTest, QueuedFromEightThreadsNormalRunsBeforeLow) {
  std::vector<Ran> log;
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) producers.emplace_back(produce, &log, p);
  // Joining before the loop turns puts every task in the queue first. Only then can all normal
  // tasks be required to precede all low ones.
  for (auto& t : producers) t.join();

  while (loop_->run_one()) {
  }
  expect_each_once_in_order(log);
  // Every normal task ran before the first low-priority one.
  auto first_low = std::find_if(log.begin(), log.end(), [](const Ran& r) { return r.low; });
  EXPECT_TRUE(std::none_of(first_low, log.end(), [](const Ran& r) { return !r.low; }));
}

// Priority order across the whole log isn't checked here, since a low task may rightly run while
// no normal one is queued yet.
TEST_F(EventLoopTest, EightThreadsQueueWhileTheLoopRuns) {
  std::vector<Ran> log;
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) producers.emplace_back(produce, &log, p);
  await([&] { return log.size() == kProducers * kPerProducer; }, "every produced runnable to run");
  for (auto& t : producers) t.join();
  // Anything still queued after the join runs now, so a surplus task would break the size check.
  while (loop_->run_one()) {
  }
  expect_each_once_in_order(log);
}

// The later deadline is registered first, so firing in registration order would fail. The
// cancelled timer lies between the other two: if it still fired, the wait would end with {1, 99}
// instead of {1, 2}.
TEST_F(EventLoopTest, TimersFireInDeadlineOrderAndCanBeCancelled) {
  using namespace std::chrono_literals;
  std::vector<int> fired;
  loop_->call_after(200ms, [&] { fired.push_back(2); });
  auto cancelled = loop_->call_after(5ms, [&] { fired.push_back(99); });
  loop_->call_after(1ms, [&] { fired.push_back(1); });
  loop_->cancel_timer(cancelled);
  await([&] { return fired.size() == 2; }, "both uncancelled timers");
  EXPECT_EQ(fired, (std::vector<int>{1, 2}));
}

Task<int> sleep_then(EventLoop* loop, int value) {
  co_await loop->sleep(std::chrono::milliseconds(2));
  co_return value;
}

TEST_F(EventLoopTest, RunUntilWithATimeoutGivesUpAtItsDeadline) {
  using namespace std::chrono_literals;
  const auto start = EventLoop::Clock::now();
  // The condition can't become true, so false must come from the deadline, and the elapsed time
  // shows that it didn't come early. The second call shows the opposite case, ending as soon as
  // the timer has run.
  EXPECT_FALSE(loop_->run_until([] { return false; }, 20ms));
  EXPECT_GE(EventLoop::Clock::now() - start, 20ms);
  int runs = 0;
  loop_->call_after(0ms, [&runs] { ++runs; });
  EXPECT_TRUE(loop_->run_until([&] { return runs == 1; }, 60s));
}

TEST_F(EventLoopTest, TaskSleepsOnATimer) {
  auto start = EventLoop::Clock::now();
  auto handle = spawn(sleep_then(loop_.get(), 7));
  run_until_finished(handle);
  EXPECT_EQ(handle.take(), 7);
  EXPECT_GE(EventLoop::Clock::now() - start, std::chrono::milliseconds(2));
}

TEST_F(EventLoopTest, ReadyDescriptorCallsItsWatcher) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string got;
  auto id = loop_->watch_fd(fds[0], POLLIN, [&](short) {
    char buffer[16];
    // Reading empties the pipe. Unread bytes would make poll report the descriptor ready again on
    // the next turn.
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n > 0) got.append(buffer, n);
  });
  std::thread writer([&] { ASSERT_EQ(write(fds[1], "hi", 2), 2); });
  await([&] { return got == "hi"; }, "the written bytes to be read");
  writer.join();
  // The watch ends before the descriptor is closed, so the loop doesn't poll a closed number or
  // one since reused.
  loop_->unwatch_fd(id);
  close(fds[0]);
  close(fds[1]);
}

// A loop blocked in poll with nothing to wait for wakes for each task queued
// by another thread.
TEST_F(EventLoopTest, BlockedLoopWakesForTasksFromOtherThreads) {
  std::vector<Ran> log;
  for (int round = 0; round < 200; ++round) {
    std::thread other([&] { spawn(record(&log, Ran{0, round, false})).detach(); });
    // Waiting for this round's task before the next thread starts leaves the loop with nothing
    // queued each time, so every spawn has to wake it anew. A lost wake shows up as a time-out.
    await([&] { return log.size() == static_cast<std::size_t>(round + 1); },
          "the task spawned from another thread");
    other.join();
  }
}

}  // namespace
}  // namespace executor
