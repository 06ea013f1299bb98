#pragma once

// Where tasks run.
// - `spawn`: callable from any thread. While a scoped executor is installed
//   the task goes there; otherwise it becomes a main-thread task, bound to no
//   thread, queued with the normal-priority scheduler.
// - `spawn_with_low_priority`: the same with the low-priority scheduler.
// - `spawn_into_main_thread`: called on the main thread for work that holds
//   main-thread objects; the task may be run only by the calling thread and
//   never goes to the scoped executor.

#include <optional>
#include <thread>

#include "executor/schedule/schedulers.h"
#include "executor/schedule/scoped-executor.h"
#include "executor/task/join-handle.h"

namespace executor {

namespace detail {
inline ScheduleFn main_thread_schedule(bool high_priority) {
  return
      [high_priority](Runnable runnable) { schedule_runnable(std::move(runnable), high_priority); };
}
}  // namespace detail

template <class T>
JoinHandle<T> spawn(Task<T> task) {
  if (auto executor = scoped_executor()) return executor->spawn(std::move(task));
  return spawn_task(std::move(task), detail::main_thread_schedule(true));
}

template <class T>
JoinHandle<T> spawn_with_low_priority(Task<T> task) {
  if (auto executor = scoped_executor()) return executor->spawn(std::move(task));
  return spawn_task(std::move(task), detail::main_thread_schedule(false));
}

template <class T>
JoinHandle<T> spawn_into_main_thread(Task<T> task) {
  return spawn_task(std::move(task), detail::main_thread_schedule(true),
                    std::this_thread::get_id());
}

}  // namespace executor
