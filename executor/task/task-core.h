#pragma once

// The shared record of one spawned task: its coroutine frame, where to resume
// it, and the function that queues it when it is woken. A `Runnable` is what a
// scheduler receives: running it resumes the task once. A `Waker` queues the
// task again; awaitables store one while they wait and wake it once their
// result is in place.
//
// States: Idle (suspended, nobody has it queued), Scheduled (a runnable is
// queued), Running, Notified (woken while running: queued again when the run
// step ends), Done. A wake meant for an earlier suspension point is ignored,
// so a late or repeated wake never resumes the task at the wrong place.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace executor {

class TaskCore;

// Move-only handle to a task that is ready to make progress.
class Runnable {
 public:
  Runnable() = default;
  explicit Runnable(std::shared_ptr<TaskCore> core) : core_(std::move(core)) {}
  Runnable(Runnable&&) noexcept = default;
  Runnable& operator=(Runnable&&) noexcept = default;
  Runnable(const Runnable&) = delete;
  Runnable& operator=(const Runnable&) = delete;

  // Resumes the task once; a runnable runs at most once.
  void run();
  // Ends the task without running it: its frame is destroyed now and it
  // never completes (for a queue that is going away).
  void discard();
  explicit operator bool() const { return core_ != nullptr; }

 private:
  std::shared_ptr<TaskCore> core_;
};

using ScheduleFn = std::function<void(Runnable)>;

class Waker {
 public:
  Waker(std::shared_ptr<TaskCore> core, std::uint64_t generation)
      : core_(std::move(core)), generation_(generation) {}
  void wake() const;

 private:
  std::shared_ptr<TaskCore> core_;
  std::uint64_t generation_;
};

class TaskCore : public std::enable_shared_from_this<TaskCore> {
 public:
  // `bound_to`: the only thread that may resume the task.
  TaskCore(ScheduleFn schedule, std::optional<std::thread::id> bound_to);
  ~TaskCore();
  TaskCore(const TaskCore&) = delete;
  TaskCore& operator=(const TaskCore&) = delete;

  // Hands over the root coroutine frame, which the core destroys.
  void set_frame(std::coroutine_handle<> frame);
  // Queues the task for its first run.
  void schedule_first();
  void run();
  // The task's owner gave it up: the next run destroys the frame instead of
  // resuming it.
  void cancel();
  void discard();

  // Called by an awaitable that is about to suspend the running task at `at`;
  // returns the waker for this suspension.
  Waker suspend_at(std::coroutine_handle<> at);
  void wake(std::uint64_t generation);

  // The task that the calling thread is running, or none.
  static TaskCore* current();

 private:
  enum class State : std::uint8_t { Idle, Scheduled, Running, Notified, Done };

  std::mutex mutex_;
  State state_ = State::Idle;
  bool cancelled_ = false;
  std::uint64_t generation_ = 0;
  std::coroutine_handle<> frame_;
  std::coroutine_handle<> resume_at_;
  const ScheduleFn schedule_;
  const std::optional<std::thread::id> bound_to_;
};

// The waker of the running task for a suspension at `at`; a fatal error when
// the calling thread runs no task.
Waker waker_for_suspension(std::coroutine_handle<> at);

}  // namespace executor
