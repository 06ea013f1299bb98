#include "ssh/session/poll-wait.h"

#include <algorithm>

namespace ssh {

std::chrono::milliseconds next_backoff(std::chrono::milliseconds backoff) {
  return std::min(backoff * 2, kLongestPollWait);
}

std::chrono::milliseconds poll_wait(std::chrono::milliseconds backoff,
                                    std::optional<std::chrono::seconds> interval,
                                    std::chrono::steady_clock::time_point last_keepalive,
                                    std::chrono::steady_clock::time_point now) {
  const std::chrono::milliseconds wait = std::min(backoff, kLongestPollWait);
  if (!interval) return wait;
  // Rounded up, so that the wake-up is not a moment too early.
  const auto due = std::chrono::ceil<std::chrono::milliseconds>(last_keepalive + *interval - now);
  return std::clamp(due, std::chrono::milliseconds(0), wait);
}

}  // namespace ssh
