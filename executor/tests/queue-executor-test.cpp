// The server's main loop: one queue for both priorities in arrival order,
// work sent from other threads, and the end once no scheduler can send.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "executor/queue/queue-executor.h"
#include "executor/schedule/spawn.h"

namespace executor {
namespace {

Task<void> record(std::vector<std::string>* log, std::string name) {
  log->push_back(std::move(name));
  co_return;
}

class QueueExecutorTest : public ::testing::Test {
 protected:
  // The schedulers are replaced after each test so that tasks spawned later don't go to this
  // test's queue.
  void TearDown() override { set_schedulers([](Runnable) {}, [](Runnable) {}); }
};

TEST_F(QueueExecutorTest, BothPrioritiesRunInArrivalOrder) {
  auto queue = QueueExecutor::create();
  std::vector<std::string> log;
  spawn_with_low_priority(record(&log, "low first")).detach();
  spawn(record(&log, "normal second")).detach();
  spawn_with_low_priority(record(&log, "low third")).detach();
  // Each call runs one task, so three calls empty the queue. Favouring normal priority would put
  // "normal second" at the front of the log.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(queue.run_next());
  EXPECT_EQ(log, (std::vector<std::string>{"low first", "normal second", "low third"}));
}

TEST_F(QueueExecutorTest, RunNextWaitsForWorkFromAnotherThread) {
  auto queue = QueueExecutor::create();
  std::vector<std::string> log;
  std::thread sender([&log] { spawn(record(&log, "from a thread")).detach(); });
  // The call may begin before the other thread has spawned anything, and must then wait instead of
  // failing. The task runs inside it, so the log is written on this thread.
  ASSERT_TRUE(queue.run_next());
  sender.join();
  EXPECT_EQ(log, (std::vector<std::string>{"from a thread"}));
}

TEST_F(QueueExecutorTest, ReplacedSchedulersDisconnectTheQueueOnceItIsEmpty) {
  auto queue = QueueExecutor::create();
  std::vector<std::string> log;
  spawn(record(&log, "queued before")).detach();
  // Replacing the schedulers removes the last means of sending to the queue. The task already
  // queued still runs, and only the next call reports the disconnection instead of waiting for
  // work that can't come.
  set_schedulers([](Runnable) {}, [](Runnable) {});
  ASSERT_TRUE(queue.run_next());
  EXPECT_EQ(log, (std::vector<std::string>{"queued before"}));
  auto ended = queue.run_next();
  ASSERT_FALSE(ended);
  EXPECT_EQ(ended.error().to_string(), "while waiting for events: Disconnected");
}

}  // namespace
}  // namespace executor
