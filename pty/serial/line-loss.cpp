/*
 * Keeps the first reason under the mutex and wakes the waiters; a later reason changes nothing.
 */
#include "pty/serial/line-loss.h"

namespace pty {

void SerialLineLoss::record(std::string reason) {
  {
    std::lock_guard lock(mutex_);
    if (reason_) return;
    reason_ = std::move(reason);
  }
  if (any_lost_) any_lost_->store(true);
  recorded_.notify_all();
}

std::optional<std::string> SerialLineLoss::reason() const {
  std::lock_guard lock(mutex_);
  return reason_;
}

bool SerialLineLoss::wait_for(std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  // The predicate makes a loss recorded earlier return at once and filters spurious wake-ups.
  return recorded_.wait_for(lock, limit, [this] { return reason_.has_value(); });
}

}  // namespace pty
