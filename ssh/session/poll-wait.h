#pragma once

// How long the session loop sleeps in poll(2): 100 ms after a turn with
// activity, doubling after each idle turn up to 5 s, and never past the
// moment the next keepalive falls due.

#include <chrono>
#include <optional>

namespace ssh {

inline constexpr std::chrono::milliseconds kShortestPollWait{100};
inline constexpr std::chrono::milliseconds kLongestPollWait{5000};

// The back-off after an idle turn.
std::chrono::milliseconds next_backoff(std::chrono::milliseconds backoff);

// The wait for this turn: the back-off, cut to the time left until
// `last_keepalive + interval` (0 when that is past).
std::chrono::milliseconds poll_wait(std::chrono::milliseconds backoff,
                                    std::optional<std::chrono::seconds> interval,
                                    std::chrono::steady_clock::time_point last_keepalive,
                                    std::chrono::steady_clock::time_point now);

}  // namespace ssh
