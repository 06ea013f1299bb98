#include "mux/local/terminal-modes-cache.h"

namespace mux {

std::optional<termios> TerminalModesCache::get(Clock::time_point now, const Reader& read) {
  std::lock_guard lock(mutex_);
  // Cleared before the read: output applied during it marks the cache stale again.
  const bool stale = stale_.exchange(false, std::memory_order_acq_rel);
  if (stale || now - read_at_ >= kMaxAge) {
    modes_ = read();
    read_at_ = now;
  }
  return modes_;
}

}  // namespace mux
