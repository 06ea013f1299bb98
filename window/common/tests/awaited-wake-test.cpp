// The wait awake for a key's answer: a poll in it returns at the first
// descriptor ready, the wait itself lasts until the answer or its deadline,
// keeps the later of two deadlines, and belongs to the thread that set it.

#include "window/common/awaited-wake.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace window {
namespace {

using namespace std::chrono_literals;

class AwaitedWakeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::pipe(ends_.data()), 0); }
  void TearDown() override {
    ::close(ends_[0]);
    ::close(ends_[1]);
  }

  // Writes a byte to the pipe from another thread after `delay`.
  std::jthread write_after(std::chrono::milliseconds delay) {
    return std::jthread([fd = ends_[1], delay] {
      std::this_thread::sleep_for(delay);
      (void)!::write(fd, "k", 1);
    });
  }

  pollfd read_end() const { return {ends_[0], POLLIN, 0}; }

  AwaitedWake wake_;
  std::array<int, 2> ends_{};
};

TEST_F(AwaitedWakeTest, WithNothingExpectedItReturnsAtOnceAndLeavesTheDescriptorsToTheLoop) {
  (void)!::write(ends_[1], "k", 1);
  pollfd fd = read_end();
  EXPECT_EQ(wake_.poll_until_due(&fd, 1), 0);
  EXPECT_EQ(fd.revents, 0) << "not polled: the loop's own poll sees the byte";
}

TEST_F(AwaitedWakeTest, ADescriptorReadyWhileItWaitsReturnsTheWaitLastsUntilTheAnswer) {
  wake_.expect_within(10s);
  auto writer = write_after(20ms);
  pollfd fd = read_end();
  EXPECT_EQ(wake_.poll_until_due(&fd, 1), 1);
  EXPECT_TRUE((fd.revents & POLLIN) != 0);
  EXPECT_TRUE(wake_.expecting()) << "what came may be the key's release, not its answer";
  wake_.answered();
  EXPECT_FALSE(wake_.expecting());
  EXPECT_EQ(wake_.poll_until_due(&fd, 1), 0) << "the loop's own poll takes over";
}

TEST_F(AwaitedWakeTest, NoAnswerEndsTheWaitAtItsDeadline) {
  wake_.expect_within(5ms);
  pollfd fd = read_end();
  EXPECT_EQ(wake_.poll_until_due(&fd, 1), 0);
  EXPECT_FALSE(wake_.expecting()) << "over: the next turn sleeps";
}

TEST_F(AwaitedWakeTest, AShorterWaitAskedLaterKeepsTheLongerDeadline) {
  wake_.expect_within(10s);
  wake_.expect_within(0ms);
  auto writer = write_after(20ms);
  pollfd fd = read_end();
  EXPECT_EQ(wake_.poll_until_due(&fd, 1), 1) << "a deadline of now would have returned 0 at once";
}

TEST_F(AwaitedWakeTest, EachThreadHasItsOwn) {
  AwaitedWake::this_thread().expect_within(10s);
  bool other_expecting = true;
  std::jthread([&] { other_expecting = AwaitedWake::this_thread().expecting(); }).join();
  EXPECT_FALSE(other_expecting);
  EXPECT_TRUE(AwaitedWake::this_thread().expecting());
  pollfd fd = read_end();
  (void)!::write(ends_[1], "k", 1);
  EXPECT_EQ(AwaitedWake::this_thread().poll_until_due(&fd, 1), 1);
  AwaitedWake::this_thread().answered();
}

}  // namespace
}  // namespace window
