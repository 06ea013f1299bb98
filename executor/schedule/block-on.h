#pragma once

// Runs one task to completion on the calling thread and returns its output:
// the thread sleeps while the task waits, and the task's own wake-ups (a
// promise written, a channel filled on another thread) resume it here. No
// other thread has to run anything. For plain threads that wait on
// asynchronous steps; never for the main thread when the step waits for the
// main thread.
//
//   errors::Result<Event> event = executor::block_on(next_event(receiver));

#include <memory>
#include <utility>

#include "executor/schedule/scoped-executor.h"
#include "executor/task/task.h"

namespace executor {

template <class T>
T block_on(Task<T> task) {
  // A private queue: tasks of the process-wide executors never run here.
  auto local = std::make_shared<Executor>();
  JoinHandle<T> handle = local->spawn(std::move(task));
  while (!handle.is_finished()) {
    if (!local->run_one()) local->park();
  }
  return handle.take();
}

}  // namespace executor
