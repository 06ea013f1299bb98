// The session loop's sleep: back-off, its cap, and the keepalive deadline.

#include "ssh/session/poll-wait.h"

#include <gtest/gtest.h>

namespace ssh {
namespace {

using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;

TEST(PollWait, BackoffDoublesUpToFiveSeconds) {
  ms backoff = kShortestPollWait;
  std::vector<ms> seen;
  for (int turn = 0; turn < 8; ++turn) {
    seen.push_back(backoff);
    backoff = next_backoff(backoff);
  }
  EXPECT_EQ(seen, (std::vector<ms>{100ms, 200ms, 400ms, 800ms, 1600ms, 3200ms, 5000ms, 5000ms}));
  // Many idle hours later the wait still fits poll's int.
  for (int turn = 0; turn < 100; ++turn) backoff = next_backoff(backoff);
  EXPECT_EQ(backoff, 5000ms);
}

TEST(PollWait, NeverSleepsPastTheNextKeepalive) {
  const auto start = std::chrono::steady_clock::time_point{} + 1h;
  struct Case {
    ms backoff;
    std::optional<std::chrono::seconds> interval;
    ms since_keepalive;
    ms expected;
  };
  const Case cases[] = {
      {3200ms, std::nullopt, 0ms, 3200ms},
      {3200ms, 10s, 0ms, 3200ms},
      {3200ms, 10s, 8000ms, 2000ms},
      {5000ms, 10s, 9999ms, 1ms},
      {400ms, 10s, 12000ms, 0ms},  // overdue: poll returns at once
      {5000ms, 2s, 500ms, 1500ms},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(poll_wait(c.backoff, c.interval, start, start + c.since_keepalive), c.expected)
        << c.backoff.count() << " " << c.since_keepalive.count();
  }
}

}  // namespace
}  // namespace ssh
