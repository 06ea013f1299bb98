#pragma once

// poll(2) with an optional time-out: none waits without limit, a duration
// waits whole milliseconds (rounded down, so 0.5 ms returns at once).
// The entries are handed to the system unchanged and get their returned
// events written back. An interrupted call is reported, not retried.

#include <poll.h>

#include <chrono>
#include <optional>
#include <span>

#include "errors/error.h"

namespace pty {

// The number of entries with returned events (0 on time-out), or "poll failed".
errors::Result<int> poll(std::span<pollfd> entries,
                         std::optional<std::chrono::nanoseconds> timeout);

// The time-out argument poll(2) gets for `timeout`: -1 without one; otherwise
// whole milliseconds, limited to what an int holds (negative durations wait 0).
int poll_timeout_millis(std::optional<std::chrono::nanoseconds> timeout);

}  // namespace pty
