#pragma once

// A small shared pool of threads for blocking work (file system reads and
// the like) whose caller must not block. Jobs run in the order given, on
// whichever pool thread is free; the threads start on first use and are
// joined at process exit, after the job each is running. Jobs still queued
// at exit are dropped.
//
//   executor::run_blocking([state] { state->finish(read_the_directory()); });

#include <cstddef>
#include <functional>

namespace executor {

inline constexpr std::size_t kBlockingPoolThreads = 4;

// Queues `job`; never blocks on the job. A job must not wait for another
// job of the pool.
void run_blocking(std::function<void()> job);

}  // namespace executor
