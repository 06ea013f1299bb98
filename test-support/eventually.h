#pragma once

// Waiting in tests for something another thread does: polls `done` until it
// answers true or the deadline passes, and says which. A test then fails with
// an assertion naming what never happened instead of hanging until the
// harness kills it. Its twin checks that something keeps holding for a
// while: what a test can say of a thing that must not happen.
//
//   ASSERT_TRUE(test_support::eventually([&] { return !ui.test_alive(); }))
//       << "the connection window's thread never ended";
//   EXPECT_TRUE(test_support::holds_throughout([&] { return reloads() == 1; }, 3s));

#include <chrono>
#include <thread>

namespace test_support {

// Generous: the suites run beside whole builds.
inline constexpr std::chrono::seconds kEventualDeadline{60};

template <class Done>
bool eventually(Done&& done, std::chrono::steady_clock::duration timeout = kEventualDeadline) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Polls `holds` until `period` has passed; false at the first time it does not.
template <class Holds>
bool holds_throughout(Holds&& holds, std::chrono::steady_clock::duration period) {
  const auto end = std::chrono::steady_clock::now() + period;
  while (std::chrono::steady_clock::now() < end) {
    if (!holds()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return holds();
}

}  // namespace test_support
