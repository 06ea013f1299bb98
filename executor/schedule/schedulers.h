#pragma once

// The process-wide pair of main-thread schedulers. Each program registers a
// normal and a low-priority scheduler once at its start (the GUI its event
// loop's queues, the server a channel to its main loop); every main-thread
// task calls `schedule_runnable` for its first run and for every wake-up.
// Until registration both slots hold `no_scheduler`, which stops the program.

#include <functional>

#include "executor/task/task-core.h"

namespace executor {

using Scheduler = std::function<void(Runnable)>;

// Replaces both schedulers; each slot is swapped under its own lock.
void set_schedulers(Scheduler normal, Scheduler low_priority);

// Calls the normal (`high_priority`) or the low-priority scheduler with the
// runnable while holding that slot's lock; the scheduler must not schedule
// onto the same slot and must not block.
void schedule_runnable(Runnable runnable, bool high_priority);

// The scheduler of both slots before registration: a fatal error.
[[noreturn]] void no_scheduler(Runnable runnable);

bool is_scheduler_configured();

}  // namespace executor
