#include "window/common/spawn-queue.h"

#include <poll.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "executor/schedule/schedulers.h"
#include "executor/schedule/spawn.h"
#include "executor/task/task.h"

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

class SpawnQueueTest : public ::testing::Test {
 protected:
  void TearDown() override {
    executor::set_schedulers([](executor::Runnable) {}, [](executor::Runnable) {});
  }
};

TEST_F(SpawnQueueTest, RunsOneTaskPerTurnNormalBeforeLow) {
  auto queue = SpawnQueue::create();
  ASSERT_TRUE(queue.has_value());
  install_spawn_schedulers(*queue);
  std::vector<std::string> log;
  executor::spawn_with_low_priority(append(&log, "low")).detach();
  // From another thread, as the multiplexer's threads do.
  std::thread([&] {
    executor::spawn(append(&log, "normal 1")).detach();
    executor::spawn(append(&log, "normal 2")).detach();
  }).join();
  EXPECT_TRUE(readable((*queue)->fd()));

  EXPECT_TRUE((*queue)->run());
  EXPECT_EQ(log, (std::vector<std::string>{"normal 1"}));
  EXPECT_FALSE(readable((*queue)->fd()));  // the pipe is drained
  EXPECT_TRUE((*queue)->run());
  EXPECT_FALSE((*queue)->run());
  EXPECT_EQ(log, (std::vector<std::string>{"normal 1", "normal 2", "low"}));
  EXPECT_FALSE((*queue)->run());  // nothing left: nothing runs
}

}  // namespace
}  // namespace window
