/*
 * Runs submitted callbacks one by one, in order, on a detached thread that ends when the queue is
 * empty; one mutex guards both queue and flag.
 */
#include "mux/local/leader-refresh-queue.h"

#include <system_error>
#include <thread>

#include "errors/panic.h"

namespace mux {

LeaderRefreshQueue& LeaderRefreshQueue::shared() {
  static auto* queue = new LeaderRefreshQueue();
  return *queue;
}

void LeaderRefreshQueue::submit(std::function<void()> refresh) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(refresh));
  if (draining_) return;
  try {
    std::thread([this] { drain(); }).detach();
  } catch (const std::system_error&) {
    errors::panic("failed to spawn thread");
  }
  // The new thread's first lock waits until submit returns, so drain cannot clear this flag before
  // it is set.
  draining_ = true;
}

void LeaderRefreshQueue::drain() {
  for (;;) {
    std::function<void()> refresh;
    {
      std::lock_guard lock(mutex_);
      if (pending_.empty()) {
        draining_ = false;
        return;
      }
      refresh = std::move(pending_.front());
      pending_.pop_front();
    }
    refresh();
  }
}

}  // namespace mux
