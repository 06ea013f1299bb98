#pragma once

// An executor driven by whichever thread blocks in `ScopedExecutor::run`.
// While a `ScopedExecutor` guard exists, `spawn` and `spawn_with_low_priority`
// put their tasks on it instead of the main-thread schedulers; a program
// without a main loop (the command-line front end) runs its whole command this
// way. Dropping the guard empties the process-wide slot; when the last
// reference to the executor goes, the tasks still queued on it are destroyed
// and never complete.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "errors/panic.h"
#include "executor/task/join-handle.h"
#include "executor/task/task.h"

namespace executor {

class Executor : public std::enable_shared_from_this<Executor> {
 public:
  Executor() = default;
  ~Executor();
  Executor(const Executor&) = delete;
  Executor& operator=(const Executor&) = delete;

  // A schedule function that queues on this executor while it lives and
  // drops the runnable (cancelling its task) once it is gone.
  ScheduleFn schedule_function();

  template <class T>
  JoinHandle<T> spawn(Task<T> task) {
    return spawn_task(std::move(task), schedule_function());
  }

  // Runs one queued runnable; false when none was queued.
  bool run_one();
  // Blocks until a runnable is queued.
  void park();

 private:
  void push(Runnable runnable);

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Runnable> queue_;
};

class ScopedExecutor {
 public:
  // Installs a new executor in the slot, releasing the one that was there.
  ScopedExecutor();
  // Empties the slot, whichever executor it holds.
  ~ScopedExecutor();
  ScopedExecutor(const ScopedExecutor&) = delete;
  ScopedExecutor& operator=(const ScopedExecutor&) = delete;

  // Drives the installed executor on the calling thread together with `task`
  // until `task` completes, and returns its output. Tasks that have not
  // finished stay queued.
  template <class T>
  static T run(Task<T> task);
};

// A new reference to the installed executor, or none.
std::shared_ptr<Executor> scoped_executor();

template <class T>
T ScopedExecutor::run(Task<T> task) {
  std::shared_ptr<Executor> executor = scoped_executor();
  if (!executor) errors::panic("SCOPED_EXECUTOR to be alive as long as ScopedExecutor");
  JoinHandle<T> handle = executor->spawn(std::move(task));
  while (!handle.is_finished()) {
    if (!executor->run_one()) executor->park();
  }
  return handle.take();
}

}  // namespace executor
