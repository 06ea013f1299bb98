// The GUI thread's spawn queue: one task per turn, normal before low, the
// wake-up pipe drained as the turns go, and the process-wide queue fed from
// many threads at once.

#include "window/common/spawn-queue.h"

#include <poll.h>
#include <sys/ioctl.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "executor/schedule/schedulers.h"
#include "executor/schedule/spawn.h"
#include "executor/task/task.h"
#include "test-support/capture-logger.h"

namespace window {
namespace {

executor::Task<void> append(std::vector<std::string>* log, std::string what) {
  log->push_back(std::move(what));
  co_return;
}

bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1;
}

// Spawns `task` onto `queue` with the given priority, as the schedulers do.
void spawn_on(SpawnQueue& queue, executor::Task<void> task, bool normal) {
  executor::spawn_task(std::move(task), [&queue, normal](executor::Runnable r) {
    queue.enqueue(std::move(r), normal);
  }).detach();
}

class SpawnQueueTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Whatever a test left in the process-wide queue runs now, not in the next test.
    while (SpawnQueue::global().run()) {
    }
    executor::set_schedulers([](executor::Runnable) {}, [](executor::Runnable) {});
  }
};

// Queues `what` as a follow-up of the running task, as a window's notify does.
executor::Task<void> append_with_follow_up(SpawnQueue* queue, std::vector<std::string>* log,
                                           std::string what, std::string follow_up) {
  log->push_back(std::move(what));
  SpawnQueue::FollowUp scope;
  spawn_on(*queue, append(log, std::move(follow_up)), true);
  co_return;
}

TEST_F(SpawnQueueTest, AFollowUpRunsInTheTurnOfTheTaskThatQueuedIt) {
  auto made = SpawnQueue::create();
  ASSERT_TRUE(made.has_value());
  SpawnQueue& queue = **made;
  std::vector<std::string> log;

  spawn_on(queue, append_with_follow_up(&queue, &log, "output", "notify"), true);
  EXPECT_FALSE(queue.run());
  EXPECT_EQ(log, (std::vector<std::string>{"output", "notify"}));

  // A task queued before the follow-up keeps its place: the follow-up waits.
  log.clear();
  spawn_on(queue, append_with_follow_up(&queue, &log, "output", "notify"), true);
  spawn_on(queue, append(&log, "earlier"), true);
  EXPECT_TRUE(queue.run());
  EXPECT_EQ(log, (std::vector<std::string>{"output"}));
  while (queue.run()) {
  }
  EXPECT_EQ(log, (std::vector<std::string>{"output", "earlier", "notify"}));

  // A follow-up's own follow-up waits for the next turn.
  log.clear();
  spawn_on(queue,
           [](SpawnQueue* q, std::vector<std::string>* l) -> executor::Task<void> {
             l->push_back("first");
             SpawnQueue::FollowUp scope;
             spawn_on(*q, append_with_follow_up(q, l, "second", "third"), true);
             co_return;
           }(&queue, &log),
           true);
  EXPECT_TRUE(queue.run());
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  EXPECT_FALSE(queue.run());
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));

  // Outside a task of the queue a follow-up scope queues an ordinary task.
  log.clear();
  {
    SpawnQueue::FollowUp scope;
    spawn_on(queue, append(&log, "a"), true);
    spawn_on(queue, append(&log, "b"), true);
  }
  EXPECT_TRUE(queue.run());
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  EXPECT_FALSE(queue.run());
}

// Bytes waiting in the wake-up pipe.
int unread_wake_ups(const SpawnQueue& queue) {
  int bytes = -1;
  if (::ioctl(queue.raw_fd(), FIONREAD, &bytes) != 0) return -1;
  return bytes;
}

executor::Task<void> note_wake_ups(SpawnQueue* queue, std::vector<int>* seen) {
  seen->push_back(unread_wake_ups(*queue));
  co_return;
}

executor::Task<void> queue_follow_up_noting_wake_ups(SpawnQueue* queue, std::vector<int>* seen) {
  SpawnQueue::FollowUp scope;
  spawn_on(*queue, note_wake_ups(queue, seen), true);
  co_return;
}

TEST_F(SpawnQueueTest, AFollowUpWritesNoWakeUpByte) {
  auto made = SpawnQueue::create();
  ASSERT_TRUE(made.has_value());
  SpawnQueue& queue = **made;
  std::vector<int> seen;
  spawn_on(queue, queue_follow_up_noting_wake_ups(&queue, &seen), true);
  ASSERT_EQ(unread_wake_ups(queue), 1);
  EXPECT_FALSE(queue.run());
  // Only the first task's byte, which the turn reads after its tasks.
  EXPECT_EQ(seen, (std::vector<int>{1}));
  EXPECT_EQ(unread_wake_ups(queue), 0);

  // One that waits behind an earlier task is reported as waiting instead.
  seen.clear();
  spawn_on(queue, queue_follow_up_noting_wake_ups(&queue, &seen), true);
  spawn_on(queue, note_wake_ups(&queue, &seen), true);
  EXPECT_TRUE(queue.run());
  EXPECT_EQ(unread_wake_ups(queue), 0);
  EXPECT_TRUE(queue.run());
  EXPECT_FALSE(queue.run());
  EXPECT_EQ(seen, (std::vector<int>{0, 0}));
}

TEST_F(SpawnQueueTest, RunsOneTaskPerTurnNormalBeforeLow) {
  install_spawn_schedulers();
  SpawnQueue& queue = SpawnQueue::global();
  std::vector<std::string> log;
  executor::spawn_with_low_priority(append(&log, "low")).detach();
  // From another thread, as the multiplexer's threads do.
  std::thread([&] {
    executor::spawn(append(&log, "normal 1")).detach();
    executor::spawn(append(&log, "normal 2")).detach();
  }).join();
  EXPECT_TRUE(readable(queue.raw_fd()));

  EXPECT_TRUE(queue.run());
  EXPECT_EQ(log, (std::vector<std::string>{"normal 1"}));
  EXPECT_FALSE(readable(queue.raw_fd()));  // the pipe is drained
  EXPECT_TRUE(queue.run());
  EXPECT_FALSE(queue.run());
  EXPECT_EQ(log, (std::vector<std::string>{"normal 1", "normal 2", "low"}));
  EXPECT_FALSE(queue.run());  // nothing left: nothing runs
}

TEST_F(SpawnQueueTest, ABurstIsWorkedOffOneTaskPerTurnWithoutFurtherWakeUps) {
  auto queue = SpawnQueue::create();
  ASSERT_TRUE(queue.has_value());
  std::vector<std::string> log;
  std::thread([&] {
    for (int i = 0; i < 100; ++i) spawn_on(**queue, append(&log, std::to_string(i)), true);
  }).join();
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ((*queue)->run(), i < 99) << "turn " << i;
    ASSERT_EQ(log.size(), static_cast<std::size_t>(i + 1));
    EXPECT_EQ(log.back(), std::to_string(i));
    // 64 bytes a turn: two turns empty the pipe of 100 bytes.
    if (i >= 1) {
      EXPECT_FALSE(readable((*queue)->raw_fd())) << "turn " << i;
    }
  }
}

TEST_F(SpawnQueueTest, AWakeUpWithoutATaskRunsNothing) {
  auto queue = SpawnQueue::create();
  ASSERT_TRUE(queue.has_value());
  std::vector<std::string> log;
  spawn_on(**queue, append(&log, "one"), true);
  spawn_on(**queue, append(&log, "two"), true);
  EXPECT_TRUE((*queue)->run());
  EXPECT_FALSE((*queue)->run());
  EXPECT_FALSE((*queue)->run());  // the pipe may still wake the loop: nothing to run
  EXPECT_EQ(log.size(), 2u);
}

executor::Task<void> queue_another(SpawnQueue* queue, std::vector<std::string>* log) {
  log->push_back("first");
  spawn_on(*queue, append(log, "second"), true);
  co_return;
}

TEST_F(SpawnQueueTest, ATaskQueuedByATaskRunsOnALaterTurn) {
  auto queue = SpawnQueue::create();
  ASSERT_TRUE(queue.has_value());
  std::vector<std::string> log;
  spawn_on(**queue, queue_another(queue->get(), &log), true);
  EXPECT_TRUE(readable((*queue)->raw_fd())) << "a task queued outside a turn wakes the loop";
  EXPECT_TRUE((*queue)->run());
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  // The turn's answer is the loop's wake-up: no byte for the task queued inside it.
  EXPECT_FALSE(readable((*queue)->raw_fd()));
  EXPECT_FALSE((*queue)->run());
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

// Timers woken just before the loop runs the queue, as the X11 loop's are.
TEST_F(SpawnQueueTest, ATaskQueuedJustBeforeTheQueueRunsWakesNobody) {
  auto queue = SpawnQueue::create();
  ASSERT_TRUE(queue.has_value());
  std::vector<std::string> log;
  {
    const SpawnQueue::RunsNext runs_next(**queue);
    spawn_on(**queue, append(&log, "woken"), true);
  }
  EXPECT_FALSE(readable((*queue)->raw_fd()));
  spawn_on(**queue, append(&log, "after"), true);
  EXPECT_TRUE(readable((*queue)->raw_fd())) << "outside the scope a task wakes the loop again";
  EXPECT_TRUE((*queue)->run());
  EXPECT_FALSE((*queue)->run());
  EXPECT_EQ(log, (std::vector<std::string>{"woken", "after"}));
  EXPECT_FALSE(readable((*queue)->raw_fd()));
}

TEST_F(SpawnQueueTest, LowPriorityWaitsWhileNormalTasksKeepArriving) {
  auto queue = SpawnQueue::create();
  ASSERT_TRUE(queue.has_value());
  std::vector<std::string> log;
  spawn_on(**queue, append(&log, "low"), false);
  for (int turn = 0; turn < 5; ++turn) {
    spawn_on(**queue, append(&log, "normal"), true);
    EXPECT_TRUE((*queue)->run());
    EXPECT_EQ(log.back(), "normal");
  }
  EXPECT_FALSE((*queue)->run());
  EXPECT_EQ(log.back(), "low");
}

TEST_F(SpawnQueueTest, AFullPipeWarnsAndTheTaskStillRuns) {
  auto queue = SpawnQueue::create();
  ASSERT_TRUE(queue.has_value());
  test_support::CaptureLogger::instance().clear();
  std::vector<std::string> log;
  // Fill the pipe: each task writes one byte until the pipe refuses.
  std::size_t queued = 0;
  while (test_support::CaptureLogger::instance().records_for("window::spawn").empty()) {
    spawn_on(**queue, append(&log, "x"), true);
    ++queued;
    // A pipe holds at most 1 MiB (the system's largest pipe size by default).
    ASSERT_LT(queued, 1'100'000u) << "the pipe never filled";
  }
  const auto warnings = test_support::CaptureLogger::instance().records_for("window::spawn");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].level, logging::Level::Warn);
  EXPECT_TRUE(warnings[0].message.starts_with("Failed to signal spawn queue pipe: "))
      << warnings[0].message;
  while ((*queue)->run()) {
  }
  EXPECT_EQ(log.size(), queued);
}

// Eight producers, each queuing normal and low tasks while the GUI thread
// runs them: every task runs once, on the GUI thread, each producer's tasks
// of one priority in the order it queued them, and once all are queued the
// normal ones run before any low one.
struct StressRecord {
  std::thread::id gui;
  std::vector<std::pair<int, int>> ran;  // (producer, sequence); sequence < 0: low
  std::atomic<bool> wrong_thread{false};
};

executor::Task<void> record(StressRecord* r, int producer, int sequence) {
  if (std::this_thread::get_id() != r->gui) r->wrong_thread = true;
  r->ran.emplace_back(producer, sequence);
  co_return;
}

TEST_F(SpawnQueueTest, StressFromEightThreads) {
  install_spawn_schedulers();
  SpawnQueue& queue = SpawnQueue::global();
  constexpr int kProducers = 8;
  constexpr int kPerProducer = 2000;
  StressRecord r;
  r.gui = std::this_thread::get_id();

  // Phase 1: while the GUI thread turns.
  std::atomic<int> done{0};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 1; i <= kPerProducer; ++i) {
        if (i % 3 == 0) {
          executor::spawn_with_low_priority(record(&r, p, -i)).detach();
        } else {
          executor::spawn(record(&r, p, i)).detach();
        }
      }
      ++done;
    });
  }
  while (done.load() < kProducers) {
    pollfd pfd{queue.raw_fd(), POLLIN, 0};
    ::poll(&pfd, 1, 100);
    while (queue.run()) {
    }
  }
  for (std::thread& t : producers) t.join();
  while (queue.run()) {
  }
  EXPECT_FALSE(r.wrong_thread);
  ASSERT_EQ(r.ran.size(), static_cast<std::size_t>(kProducers * kPerProducer));
  std::map<int, int> last_normal, last_low;
  std::map<std::pair<int, int>, int> count;
  for (const auto& [p, s] : r.ran) {
    ++count[{p, s}];
    if (s > 0) {
      EXPECT_GT(s, last_normal[p]) << "producer " << p;
      last_normal[p] = s;
    } else {
      EXPECT_GT(-s, last_low[p]) << "producer " << p;
      last_low[p] = -s;
    }
  }
  for (const auto& [key, n] : count) EXPECT_EQ(n, 1) << key.first << "/" << key.second;

  // Phase 2: everything queued before the GUI thread turns.
  r.ran.clear();
  producers.clear();
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 1; i <= 200; ++i) {
        if (i % 2 == 0) {
          executor::spawn_with_low_priority(record(&r, p, -i)).detach();
        } else {
          executor::spawn(record(&r, p, i)).detach();
        }
      }
    });
  }
  for (std::thread& t : producers) t.join();
  while (queue.run()) {
  }
  ASSERT_EQ(r.ran.size(), static_cast<std::size_t>(kProducers * 200));
  bool seen_low = false;
  for (const auto& [p, s] : r.ran) {
    if (s < 0) seen_low = true;
    if (s > 0) {
      EXPECT_FALSE(seen_low) << "a low task ran before normal task " << p << "/" << s;
    }
  }
  EXPECT_FALSE(r.wrong_thread);
}

}  // namespace
}  // namespace window
