// The scoped executor, its queue and the process-wide slot.

#include "executor/schedule/scoped-executor.h"

#include <utility>

namespace executor {

namespace {

// Keeps runnables in a locked queue that a driving thread empties: run_one runs the oldest with
// the lock released, and park sleeps until there is one. park tests the queue before sleeping, so
// a push that lands just after run_one returned false is not missed.
struct ExecutorSlot {
  std::mutex mutex;
  std::shared_ptr<Executor> executor;
};

ExecutorSlot& executor_slot() {
  static ExecutorSlot slot;
  return slot;
}

}  // namespace

Executor::~Executor() {
  std::deque<Runnable> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(queue_);
  }
  for (Runnable& runnable : dropped) runnable.discard();
}

ScheduleFn Executor::schedule_function() {
  // Held weakly because queued runnables own their tasks and the tasks own this function; a shared
  // pointer here would close a cycle and keep the executor alive.
  return [weak = weak_from_this()](Runnable runnable) {
    if (auto executor = weak.lock()) {
      executor->push(std::move(runnable));
    } else {
      runnable.discard();
    }
  };
}

void Executor::push(Runnable runnable) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(runnable));
  }
  ready_.notify_one();
}

bool Executor::run_one() {
  Runnable next;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    next = std::move(queue_.front());
    queue_.pop_front();
  }
  next.run();
  return true;
}

void Executor::park() {
  std::unique_lock lock(mutex_);
  ready_.wait(lock, [&] { return !queue_.empty(); });
}

ScopedExecutor::ScopedExecutor() {
  auto fresh = std::make_shared<Executor>();
  // Released after the slot's lock: dropping the last reference destroys task frames, whose code
  // may call scoped_executor and take that lock again.
  std::shared_ptr<Executor> old;
  {
    std::lock_guard lock(executor_slot().mutex);
    old = std::exchange(executor_slot().executor, std::move(fresh));
  }
}

ScopedExecutor::~ScopedExecutor() {
  std::shared_ptr<Executor> old;
  {
    std::lock_guard lock(executor_slot().mutex);
    old = std::exchange(executor_slot().executor, nullptr);
  }
}

std::shared_ptr<Executor> scoped_executor() {
  std::lock_guard lock(executor_slot().mutex);
  return executor_slot().executor;
}

}  // namespace executor
