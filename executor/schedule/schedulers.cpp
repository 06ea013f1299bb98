// The two scheduler slots and the configured flag.

#include "executor/schedule/schedulers.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "errors/panic.h"

namespace executor {

namespace {

// Hands each runnable to one of two process-wide functions, picked by priority. The slots are
// function-local statics, built on first use, so they are ready even for a call made during static
// initialisation. Each slot's mutex is held during the call, so replacing a scheduler waits for a
// call in progress.
struct Slot {
  std::mutex mutex;
  Scheduler scheduler = no_scheduler;
};

Slot& slot(bool high_priority) {
  static Slot normal;
  static Slot low;
  return high_priority ? normal : low;
}

std::atomic<bool> configured{false};

void replace(Slot& target, Scheduler scheduler) {
  Scheduler old;
  {
    std::lock_guard lock(target.mutex);
    old = std::exchange(target.scheduler, std::move(scheduler));
  }
  // `old` is released here, outside the lock.
}

}  // namespace

void set_schedulers(Scheduler normal, Scheduler low_priority) {
  replace(slot(true), std::move(normal));
  replace(slot(false), std::move(low_priority));
  // Stored last with release order, so a thread that reads true through the acquire load also sees
  // both replacements.
  configured.store(true, std::memory_order_release);
}

void schedule_runnable(Runnable runnable, bool high_priority) {
  Slot& target = slot(high_priority);
  std::lock_guard lock(target.mutex);
  target.scheduler(std::move(runnable));
}

void no_scheduler(Runnable runnable) {
  { Runnable released = std::move(runnable); }
  errors::panic("no scheduler has been configured");
}

bool is_scheduler_configured() { return configured.load(std::memory_order_acquire); }

}  // namespace executor
