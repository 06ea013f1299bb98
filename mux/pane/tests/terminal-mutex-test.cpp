#include "mux/pane/terminal-mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace mux {
namespace {

// Spins until `ready` holds; the test's own bound is ctest's timeout.
template <class F>
void spin_until_terminal_mutex_test(F ready) {
  while (!ready()) std::this_thread::yield();
}

TEST(TerminalMutexTest, AThreadThatWaitedGetsTheLockBeforeItIsTakenBack) {
  TerminalMutex mutex;
  for (int round = 0; round < 50; ++round) {
    mutex.lock();
    EXPECT_FALSE(mutex.contended());
    std::atomic<bool> had_it{false};
    std::thread waiter([&] {
      std::lock_guard lock(mutex);
      had_it = true;
    });
    spin_until_terminal_mutex_test([&] { return mutex.contended(); });
    mutex.unlock();
    // A plain unlock and lock would most often win the race.
    mutex.lock_after_waiters(std::chrono::hours(1));
    EXPECT_TRUE(had_it) << "round " << round;
    mutex.unlock();
    waiter.join();
    EXPECT_FALSE(mutex.contended());
  }
}

TEST(TerminalMutexTest, WithNobodyWaitingItLocksAtOnceAndTryLockSeesItHeld) {
  TerminalMutex mutex;
  mutex.lock_after_waiters(std::chrono::hours(1));
  std::thread other([&] { EXPECT_FALSE(mutex.try_lock()); });
  other.join();
  mutex.unlock();
  EXPECT_TRUE(mutex.try_lock());
  mutex.unlock();
}

}  // namespace
}  // namespace mux
