#pragma once

// The GUI thread's queue of tasks spawned from anywhere. One process-wide
// queue exists, made on first use; `install_spawn_schedulers` registers it as
// the executor's normal and low-priority main-thread schedulers, and the
// event loops run one queued task per turn, waking up on its pipe.
//
//   install_spawn_schedulers();                // at GUI start-up
//   ... each turn, when SpawnQueue::global().raw_fd() is readable or anyway:
//   bool more = SpawnQueue::global().run();    // true: come back without waiting
//
// A low-priority task runs only when no normal task waits. Each task queued
// from outside `run` writes one byte into the pipe; a turn reads at most 64
// of them, so a burst is worked off over several turns while `run` reports
// the waiting work.
//
// A task that the running task queues inside a `FollowUp` scope, on the GUI
// thread, is that task's own continuation (a window's notification after
// the output it announces): it runs in the same turn, right after it, when
// nothing else was queued before it, so no turn of the loop stands between
// them; it writes no wake-up byte. Its own follow-ups wait for the next turn.
//
//   { SpawnQueue::FollowUp follow_up; executor::spawn(...).detach(); }

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "errors/error.h"
#include "executor/task/task-core.h"

namespace window {

class SpawnQueue {
 public:
  // A queue of its own, for tests; the program uses `global`.
  static errors::Result<std::unique_ptr<SpawnQueue>> create();
  // The process-wide queue, made on first use; a failure to make it stops
  // the program with "failed to create SpawnQueue" and the reason.
  static SpawnQueue& global();
  ~SpawnQueue();
  SpawnQueue(const SpawnQueue&) = delete;
  SpawnQueue& operator=(const SpawnQueue&) = delete;

  // Any thread: queues `runnable` and writes a wake-up byte, except from a
  // task that `run` runs or inside a RunsNext scope (the answer of `run`
  // wakes the loop); a failed write is logged and the task stays queued.
  void enqueue(executor::Runnable runnable, bool normal_priority);
  // GUI thread: runs at most one task, the oldest normal one, or the oldest
  // low-priority one when no normal task waits, with no lock held; then
  // reads up to 64 wake-up bytes, when any are unread. Returns whether tasks
  // are still queued.
  bool run();
  // The read end of the wake-up pipe, for the event loop's poller.
  int raw_fd() const { return read_fd_; }

  // While one lives on this thread, normal tasks queued from the task that
  // `run` runs here are follow-ups; anywhere else they are ordinary tasks.
  class FollowUp {
   public:
    FollowUp();
    ~FollowUp();
    FollowUp(const FollowUp&) = delete;
    FollowUp& operator=(const FollowUp&) = delete;

   private:
    bool outer_;
  };

  // For a loop that calls `run` right after this scope, before it waits:
  // tasks queued for `queue` on this thread meanwhile write no wake-up byte.
  class RunsNext {
   public:
    explicit RunsNext(SpawnQueue& queue);
    ~RunsNext();
    RunsNext(const RunsNext&) = delete;
    RunsNext& operator=(const RunsNext&) = delete;

   private:
    SpawnQueue* outer_;
  };

 private:
  SpawnQueue(int read_fd, int write_fd) : read_fd_(read_fd), write_fd_(write_fd) {}

  using Clock = std::chrono::steady_clock;
  struct QueuedTask {
    executor::Runnable runnable;
    Clock::time_point queued_at;
    bool follow_up = false;
  };
  void run_task(QueuedTask& task, bool low_priority);
  // The oldest normal task when it is a follow-up of the task just run.
  std::optional<QueuedTask> take_follow_up();
  std::mutex normal_mutex_;
  std::deque<QueuedTask> normal_;
  std::mutex low_mutex_;
  std::deque<QueuedTask> low_;
  std::mutex write_mutex_;
  std::mutex read_mutex_;
  // Wake-up bytes written and not yet read.
  std::atomic<std::size_t> unread_{0};
  // Follow-ups queued by the task that `run` runs now; GUI thread only.
  std::size_t follow_ups_queued_ = 0;
  const int read_fd_;
  const int write_fd_;
};

// Registers the global queue as the normal and low-priority main-thread
// schedulers, replacing any earlier pair.
void install_spawn_schedulers();

}  // namespace window
