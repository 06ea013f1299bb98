#pragma once

// The lock of a pane's terminal. The pane's output thread takes it again
// and again in a flood, and std::mutex is not fair: unlocked and locked
// back to back, it goes to the parser every time while a frame's snapshot
// or a server's request waits. So the parser takes it back only once those
// that were waiting when it let go have had it, and asks between slices of
// a batch whether anyone waits.
//
//   std::lock_guard lock(pane.terminal_mutex);  // anyone: a plain mutex
//   mutex.lock_after_waiters();                 // the output thread
//   if (mutex.contended()) ...                  // let go between slices

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

namespace mux {

class TerminalMutex {
 public:
  void lock() {
    if (mutex_.try_lock()) return;
    arrived_.fetch_add(1);
    mutex_.lock();
    served_.fetch_add(1);
  }
  bool try_lock() { return mutex_.try_lock(); }
  void unlock() { mutex_.unlock(); }

  // Locks once every thread that was waiting for the lock as this began
  // has had it, or after `limit` should one of them be slow to wake.
  void lock_after_waiters(std::chrono::nanoseconds limit = kHandOverLimit) {
    const std::uint64_t waited = arrived_.load();
    if (served_.load() < waited) {
      const auto give_up = std::chrono::steady_clock::now() + limit;
      while (served_.load() < waited && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::yield();
      }
    }
    mutex_.lock();
  }

  // Whether a thread waits for the lock.
  bool contended() const { return served_.load() != arrived_.load(); }

  // A waiter that is woken takes the lock within microseconds; the limit
  // only keeps a descheduled one from holding the output up.
  static constexpr std::chrono::milliseconds kHandOverLimit{2};

 private:
  std::mutex mutex_;
  // Threads that began to wait, and those of them that then got the lock.
  std::atomic<std::uint64_t> arrived_{0};
  std::atomic<std::uint64_t> served_{0};
};

}  // namespace mux
