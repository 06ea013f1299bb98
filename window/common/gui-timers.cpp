/*
 * Keeps a thread's wakers sorted by deadline, so the due ones are at the front and the first one
 * left tells how long the loop may sleep.
 */
#include "window/common/gui-timers.h"

#include <vector>

namespace window {

GuiTimers& GuiTimers::this_thread() {
  thread_local GuiTimers timers;
  return timers;
}

void GuiTimers::add(Clock::time_point deadline, executor::Waker waker) {
  timers_.emplace(deadline, std::move(waker));
}

std::optional<GuiTimers::Clock::duration> GuiTimers::wake_due() {
  const Clock::time_point now = Clock::now();
  // Woken tasks only queue themselves; none runs inside this call.
  std::vector<executor::Waker> due;
  // Due wakers leave the map before any is woken, in deadline order.
  while (!timers_.empty() && timers_.begin()->first <= now) {
    due.push_back(std::move(timers_.begin()->second));
    timers_.erase(timers_.begin());
  }
  for (const executor::Waker& waker : due) waker.wake();
  if (timers_.empty()) return std::nullopt;
  // Positive, since everything due at `now` was removed.
  return timers_.begin()->first - now;
}

}  // namespace window
