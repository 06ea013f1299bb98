#pragma once

// The main loop of a program without a window system: one first-in
// first-out queue of runnables on the main thread. `create` registers the
// queue as both main-thread schedulers, so normal and low-priority work
// share it in arrival order; `run_next` takes the oldest runnable, waiting
// while the queue is empty, and runs it.
//
//   auto queue = executor::QueueExecutor::create();
//   executor::spawn(startup()).detach();
//   for (;;) if (auto ran = queue.run_next(); !ran) return fail(ran.error());
//
// The schedulers hold the queue's senders. When they are replaced, and the
// queue holds nothing more, `run_next` fails with "while waiting for events:
// Disconnected": nothing could ever put work there again.

#include "errors/error.h"
#include "executor/channel/channel.h"
#include "executor/task/task-core.h"

namespace executor {

class QueueExecutor {
 public:
  static QueueExecutor create();
  QueueExecutor(QueueExecutor&&) noexcept = default;
  QueueExecutor& operator=(QueueExecutor&&) noexcept = default;

  // Main thread.
  errors::Result<void> run_next();

 private:
  explicit QueueExecutor(Receiver<Runnable> receiver) : receiver_(std::move(receiver)) {}
  Receiver<Runnable> receiver_;
};

}  // namespace executor
