#pragma once

// One process-wide timer thread that completes waits at their deadlines,
// so a sleeping Lua call holds no thread of its own. The thread starts on
// first use and is stopped at exit; waits still pending then never
// complete.

#include <chrono>
#include <cstdint>
#include <memory>

#include "lua-support/async-function.h"

namespace lua_api::time_funcs {

using SleepClock = std::chrono::steady_clock;

// `from` plus `count` milliseconds, saturating at the clock's largest instant
// (which the timer treats as never).
SleepClock::time_point sleep_deadline(SleepClock::time_point from, std::uint64_t count);

// Completes `wait` once `deadline` has passed.
void complete_at(SleepClock::time_point deadline, std::shared_ptr<lua_support::AsyncWait> wait);

}  // namespace lua_api::time_funcs
