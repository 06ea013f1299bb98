// Channels: order across producers, waiting receivers woken by a value or by
// the last sender going, sends after the receiver went, and receiving inside
// a task, both on the event loop and through block_on.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "executor/channel/channel.h"
#include "executor/promise/promise.h"
#include "executor/schedule/block-on.h"
#include "executor/schedule/spawn.h"
#include "executor/tests/loop-fixture.h"

namespace executor {
namespace {

// The channel has to close by itself at the end: the original sender is moved away below and each
// thread's copy goes with its closure. If one sender survived, the receive loop would have no end
// after the last of the 2000 values.
TEST(ChannelTest, EachProducerKeepsItsOrder) {
  auto [tx, rx] = channel<std::pair<int, int>>();
  constexpr int kProducers = 4;
  constexpr int kEach = 500;
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([p, tx = tx] {
      for (int i = 0; i < kEach; ++i) ASSERT_TRUE(tx.send({p, i}).has_value());
    });
  }
  { auto drop = std::move(tx); }
  // next[p] is the index expected next from producer p, so producers may interleave freely.
  // Receiving {0,0}, {2,0}, {0,1} passes and leaves next at {2,0,1,0}.
  std::vector<int> next(kProducers, 0);
  int received = 0;
  while (auto value = rx.recv()) {
    auto [producer, index] = *value;
    EXPECT_EQ(index, next[producer]) << "producer " << producer;
    // Taking the index received, not the one expected, makes a single gap report one mismatch
    // instead of failing for each later value.
    next[producer] = index + 1;
    ++received;
  }
  for (auto& producer : producers) producer.join();
  // The order check can't notice values missing from a producer's tail; the total does.
  EXPECT_EQ(received, kProducers * kEach);
}

// The dropper may release the last sender before, between or after the first two receives. Both
// queued values must still come out first, and the third receive must end with the error whether
// it began before or after the close.
TEST(ChannelTest, LastSenderGoneEndsTheReceiverAfterTheQueuedValues) {
  auto [tx, rx] = channel<std::string>();
  auto copy = tx;
  ASSERT_TRUE(tx.send("one").has_value());
  { auto drop = std::move(tx); }
  ASSERT_TRUE(copy.send("two").has_value());
  EXPECT_FALSE(rx.senders_gone());
  std::thread dropper([copy = std::move(copy)]() mutable { auto drop = std::move(copy); });
  EXPECT_EQ(rx.recv(), "one");
  EXPECT_EQ(rx.recv(), "two");
  auto closed = rx.recv();
  dropper.join();
  EXPECT_TRUE(rx.senders_gone());
  ASSERT_FALSE(closed.has_value());
  EXPECT_EQ(closed.error().to_string(), "receiving on a closed channel");
}

TEST(ChannelTest, RecvTimeoutGivesNothingThenTheValue) {
  auto [tx, rx] = channel<int>();
  auto empty = rx.recv_timeout(std::chrono::milliseconds(1));
  // Two layers: an outer error means the channel is closed, an empty inner value means only that
  // the time ran out.
  ASSERT_TRUE(empty.has_value());
  EXPECT_FALSE(empty->has_value());
  std::thread sender([tx = tx] { (void)tx.send(9); });
  auto got = rx.recv_timeout(std::chrono::seconds(30));
  sender.join();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->value_or(0), 9);
  { auto drop = std::move(tx); }
  auto closed = rx.recv_timeout(std::chrono::seconds(30));
  ASSERT_FALSE(closed.has_value());
  EXPECT_EQ(closed.error().to_string(), "receiving on a closed channel");
}

// Sets a flag when destroyed, to see when queued values go.
struct Tracked {
  std::shared_ptr<bool> destroyed;
  Tracked(std::shared_ptr<bool> flag) : destroyed(std::move(flag)) {}  // NOLINT
  // Moving takes the flag pointer out of the source, so the emptied temporaries made while sending
  // don't set the flag. Only the object still holding the pointer does, which keeps the flag false
  // while the value is queued.
  Tracked(Tracked&& other) noexcept : destroyed(std::move(other.destroyed)) {}
  Tracked& operator=(Tracked&&) = default;
  ~Tracked() {
    if (destroyed) *destroyed = true;
  }
};

TEST(ChannelTest, ReceiverGoneFailsSendsAndDropsQueuedValuesAtOnce) {
  auto [tx, rx] = channel<Tracked>();
  auto destroyed = std::make_shared<bool>(false);
  ASSERT_TRUE(tx.send(Tracked(destroyed)).has_value());
  EXPECT_FALSE(*destroyed);
  EXPECT_FALSE(tx.is_closed());
  { auto drop = std::move(rx); }
  EXPECT_TRUE(*destroyed);
  EXPECT_TRUE(tx.is_closed());
  // The refused value gets a flag of its own, as its destruction says nothing about the queued
  // one.
  auto refused = tx.send(Tracked(std::make_shared<bool>(false)));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().to_string(), "sending on a closed channel");
}

// The frame keeps only a reference to the receiver, so the receiver must outlive the task. In the
// loop tests the handle is declared after it and is therefore destroyed first.
Task<errors::Result<int>> receive_one(Receiver<int>& rx) { co_return co_await rx.next(); }

using ChannelTaskTest = testing::LoopTest;

TEST_F(ChannelTaskTest, TaskWaitsForAValueFromAnotherThread) {
  auto [tx, rx] = channel<int>();
  auto handle = spawn(receive_one(rx));
  // Nothing has been sent and the sender is still held here, so once the queue is empty the task
  // has had its first run and is suspended. The send below then has to wake it.
  await([&] { return loop_->queued() == 0; }, "the receiver to start waiting");
  EXPECT_FALSE(handle.is_finished());
  std::thread sender([tx = std::move(tx)] { (void)tx.send(5); });
  run_until_finished(handle);
  sender.join();
  EXPECT_EQ(handle.take(), 5);
}

TEST_F(ChannelTaskTest, TaskSeesTheChannelClose) {
  auto [tx, rx] = channel<int>();
  auto handle = spawn(receive_one(rx));
  await([&] { return loop_->queued() == 0; }, "the receiver to start waiting");
  // The lambda is mutable because it moves its own capture away. With the receiver already
  // suspended, the close alone must wake it, without a value.
  std::thread dropper([tx = std::move(tx)]() mutable { auto drop = std::move(tx); });
  run_until_finished(handle);
  dropper.join();
  auto result = handle.take();
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().to_string(), "receiving on a closed channel");
}

Task<errors::Result<std::string>> await_future(PromiseFuture<std::string> future) {
  co_return co_await future;
}

TEST(BlockOnTest, RunsTheStepOnTheCallingThreadUntilAnotherThreadAnswers) {
  Promise<std::string> promise;
  std::thread answerer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    promise.result(std::string("answer"));
  });
  EXPECT_EQ(block_on(await_future(promise.get_future())), "answer");
  // The thread uses the promise by reference, so it is joined before the promise leaves scope.
  answerer.join();
}

TEST(BlockOnTest, ChannelStepsInASequence) {
  auto [tx, rx] = channel<int>();
  std::thread sender([tx = std::move(tx)] {
    for (int i = 1; i <= 3; ++i) (void)tx.send(i);
  });
  std::vector<int> got;
  while (true) {
    // Every pass starts a new task on the same receiver, so what is queued must survive between
    // tasks. Passes one to three give 1, 2 and 3; the fourth gets the closing error and ends the
    // loop.
    auto value = block_on(receive_one(rx));
    if (!value) break;
    got.push_back(*value);
  }
  sender.join();
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace executor
