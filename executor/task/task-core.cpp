// Task state transitions: waking, running, cancelling.

#include "executor/task/task-core.h"

#include <utility>

#include "errors/panic.h"

namespace executor {

namespace {
// Moves each task between Idle, Scheduled, Running, Notified and Done under the task's own mutex.
// A wake or cancel that finds it Idle makes it Scheduled and passes one Runnable to schedule_; run
// then resumes the coroutine and finishes, requeues or idles the task. Frames are resumed and
// destroyed with the mutex free, because their code may re-enter through suspend_at, wake or
// cancel. running_task is set around the resume so that an awaiter can find the task it suspends.
thread_local TaskCore* running_task = nullptr;
}  // namespace

void Runnable::run() {
  // Moving the pointer out makes a second run or discard do nothing, and the local copy keeps the
  // core alive until the call returns.
  auto core = std::move(core_);
  if (core) core->run();
}

void Runnable::discard() {
  auto core = std::move(core_);
  if (core) core->discard();
}

void Waker::wake() const { core_->wake(generation_); }

TaskCore::TaskCore(ScheduleFn schedule, std::optional<std::thread::id> bound_to)
    : schedule_(std::move(schedule)), bound_to_(bound_to) {}

TaskCore::~TaskCore() {
  if (frame_) frame_.destroy();
}

void TaskCore::set_frame(std::coroutine_handle<> frame) {
  std::lock_guard lock(mutex_);
  frame_ = frame;
  resume_at_ = frame;
}

void TaskCore::schedule_first() {
  {
    std::lock_guard lock(mutex_);
    state_ = State::Scheduled;
  }
  schedule_(Runnable(shared_from_this()));
}

TaskCore* TaskCore::current() { return running_task; }

void TaskCore::run() {
  if (bound_to_ && *bound_to_ != std::this_thread::get_id()) {
    errors::panic("a thread-bound task was run on another thread");
  }
  std::coroutine_handle<> resume_at;
  std::coroutine_handle<> doomed;
  {
    std::lock_guard lock(mutex_);
    if (state_ == State::Done) return;
    if (cancelled_) {
      state_ = State::Done;
      doomed = std::exchange(frame_, {});
    } else {
      state_ = State::Running;
      resume_at = resume_at_;
    }
  }
  if (doomed) {
    doomed.destroy();
    return;
  }

  // Saved and restored because a task's code may itself run another task, for instance through
  // block_on.
  TaskCore* outer = std::exchange(running_task, this);
  resume_at.resume();
  running_task = outer;

  bool again = false;
  {
    std::lock_guard lock(mutex_);
    // Asked of the outermost frame, since resume_at may be a nested coroutine that ended while the
    // task goes on.
    if (frame_.done()) {
      state_ = State::Done;
      doomed = std::exchange(frame_, {});
    } else if (state_ == State::Notified) {
      state_ = State::Scheduled;
      again = true;
    } else {
      // A cancel during the run only set the flag, so the task is queued once more for the next
      // run to destroy its frame.
      state_ = cancelled_ ? State::Scheduled : State::Idle;
      again = cancelled_;
    }
  }
  // Destroyed outside the lock: the frame's locals may wake or cancel others.
  if (doomed) doomed.destroy();
  if (again) schedule_(Runnable(shared_from_this()));
}

void TaskCore::cancel() {
  bool queue = false;
  {
    std::lock_guard lock(mutex_);
    if (cancelled_ || state_ == State::Done) return;
    cancelled_ = true;
    if (state_ == State::Idle) {
      state_ = State::Scheduled;
      queue = true;
    }
  }
  // The frame is destroyed by the thread that runs the task.
  if (queue) schedule_(Runnable(shared_from_this()));
}

void TaskCore::discard() {
  std::coroutine_handle<> doomed;
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::Scheduled) return;
    state_ = State::Done;
    doomed = std::exchange(frame_, {});
  }
  if (doomed) doomed.destroy();
}

Waker TaskCore::suspend_at(std::coroutine_handle<> at) {
  std::lock_guard lock(mutex_);
  resume_at_ = at;
  ++generation_;
  return Waker(shared_from_this(), generation_);
}

void TaskCore::wake(std::uint64_t generation) {
  {
    std::lock_guard lock(mutex_);
    // If suspend_at hands out generation 5, the first wake(5) matches and moves the count to 6; a
    // repeated wake(5) returns here.
    if (generation != generation_) return;
    // A suspension is woken once; the next suspension gets a new generation.
    ++generation_;
    switch (state_) {
      case State::Idle:
        state_ = State::Scheduled;
        break;
      case State::Running:
        // The coroutine may still be suspending, so queuing it now could let another thread resume
        // it too early; run requeues it afterwards.
        state_ = State::Notified;
        return;
      default:
        return;
    }
  }
  schedule_(Runnable(shared_from_this()));
}

Waker waker_for_suspension(std::coroutine_handle<> at) {
  TaskCore* core = TaskCore::current();
  if (core == nullptr) errors::panic("awaited outside of a task");
  return core->suspend_at(at);
}

}  // namespace executor
