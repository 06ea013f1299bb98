// The timer thread sleeps until the earliest deadline or a new one.

#include "lua-api/time-funcs/sleep-timer.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace lua_api::time_funcs {

namespace {

// Completes waits from one background thread. complete_at passes a deadline and a wait to the
// shared instance, add files them in a map sorted by deadline and wakes the thread, and run
// completes the earliest entry once it is due. mutex_ guards the map and the stop flag.
class SleepTimer {
 public:
  SleepTimer() : thread_([this] { run(); }) {}

  ~SleepTimer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  void add(SleepClock::time_point deadline, std::shared_ptr<lua_support::AsyncWait> wait) {
    {
      std::lock_guard lock(mutex_);
      pending_.emplace(deadline, std::move(wait));
    }
    changed_.notify_all();
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      // The map is sorted, so a first deadline of max means that no entry ever falls due.
      if (pending_.empty() || pending_.begin()->first == SleepClock::time_point::max()) {
        changed_.wait(lock);
        continue;
      }
      const auto next = pending_.begin()->first;
      if (SleepClock::now() < next) {
        changed_.wait_until(lock, next);
        // Starts over after any wake-up, since an earlier deadline may have arrived or the stop
        // flag may be set.
        continue;
      }
      auto wait = std::move(pending_.begin()->second);
      pending_.erase(pending_.begin());
      // Completing may run a callback that starts another sleep.
      lock.unlock();
      wait->complete();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::multimap<SleepClock::time_point, std::shared_ptr<lua_support::AsyncWait>> pending_;
  bool stopping_ = false;
  // Declared last, so the members run() uses exist before the thread starts.
  std::thread thread_;
};

SleepTimer& timer() {
  static SleepTimer instance;
  return instance;
}

}  // namespace

SleepClock::time_point sleep_deadline(SleepClock::time_point from, std::uint64_t count) {
  const auto room =
      std::chrono::duration_cast<std::chrono::milliseconds>(SleepClock::time_point::max() - from);
  // Compared before the cast, so count fits in int64. With 5 ms of room, a count of 10 gives max.
  if (room.count() < 0 || count >= static_cast<std::uint64_t>(room.count())) {
    return SleepClock::time_point::max();
  }
  return from + std::chrono::milliseconds(static_cast<std::int64_t>(count));
}

void complete_at(SleepClock::time_point deadline, std::shared_ptr<lua_support::AsyncWait> wait) {
  timer().add(deadline, std::move(wait));
}

}  // namespace lua_api::time_funcs
