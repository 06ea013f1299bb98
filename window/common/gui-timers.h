#pragma once

// The window layer's timers (the repaint throttle, the delayed destruction
// of a closed window): tasks on the GUI thread that wait for a deadline. The
// deadlines live with the GUI thread; its event loop wakes the due ones each
// turn and sleeps no longer than until the next one. No thread is involved.
//
//   executor::Task<void> later() {
//     co_await gui_sleep(std::chrono::milliseconds(16));
//     ...
//   }
//   ... in the event loop: auto wait = GuiTimers::this_thread().wake_due();

#include <chrono>
#include <coroutine>
#include <map>
#include <optional>

#include "executor/task/task-core.h"

namespace window {

class GuiTimers {
 public:
  using Clock = std::chrono::steady_clock;

  // The deadlines of the calling thread.
  static GuiTimers& this_thread();

  void add(Clock::time_point deadline, executor::Waker waker);
  // Wakes every timer whose deadline has passed; returns the time left until
  // the next deadline, none when no timer waits.
  std::optional<Clock::duration> wake_due();
  bool empty() const { return timers_.empty(); }

 private:
  std::multimap<Clock::time_point, executor::Waker> timers_;
};

// Resumes the awaiting task after `delay`, on the thread whose loop drives
// the timers (the GUI thread). A zero or negative delay does not suspend.
inline auto gui_sleep(GuiTimers::Clock::duration delay) {
  struct Sleep {
    GuiTimers::Clock::duration delay;
    bool await_ready() const noexcept { return delay <= GuiTimers::Clock::duration::zero(); }
    void await_suspend(std::coroutine_handle<> at) {
      GuiTimers::this_thread().add(GuiTimers::Clock::now() + delay,
                                   executor::waker_for_suspension(at));
    }
    void await_resume() const noexcept {}
  };
  return Sleep{delay};
}

}  // namespace window
