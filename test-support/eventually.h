#pragma once

// Waiting in tests for something another thread does: polls `done` until it
// answers true or the deadline passes, and says which. A test then fails with
// an assertion naming what never happened instead of hanging until the
// harness kills it.
//
//   ASSERT_TRUE(test_support::eventually([&] { return !ui.test_alive(); }))
//       << "the connection window's thread never ended";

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

}  // namespace test_support
