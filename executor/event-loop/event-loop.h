#pragma once

// The main thread's dispatcher: two first-in-first-out queues of runnables
// (normal and low priority), timers and file-descriptor readiness, over one
// poll(2) call. Other threads queue runnables and timers; queuing writes the
// loop's eventfd, so a loop blocked in poll wakes and no wake-up is lost.
// Everything else (running, watching descriptors) happens on the loop's
// thread.
//
//   executor::EventLoop loop;
//   loop.install_as_schedulers();   // the loop must outlive every task
//   auto handle = executor::spawn(work());
//   loop.run_until([&] { return handle.is_finished(); });
//
// A run step runs at most one runnable, the oldest normal one, and a
// low-priority one only when no normal one is queued, so the loop gets back
// to timers and descriptors between tasks.

#include <poll.h>

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "errors/error.h"
#include "executor/task/task-core.h"

namespace executor {

class EventLoop {
 public:
  using Clock = std::chrono::steady_clock;
  using TimerId = std::uint64_t;
  using WatchId = std::uint64_t;

  // Fails when the eventfd cannot be made.
  static errors::Result<std::unique_ptr<EventLoop>> create();
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // Any thread.
  void schedule(Runnable runnable, bool high_priority);
  // Registers this loop's queues as the process's main-thread schedulers.
  void install_as_schedulers();

  // Runs at most one runnable; returns whether runnables are still queued.
  bool run_one();
  std::size_t queued() const;

  // Any thread: runs `callback` on the loop's thread once `delay` has passed.
  TimerId call_after(Clock::duration delay, std::function<void()> callback);
  void cancel_timer(TimerId id);

  // Loop thread: calls `callback` with the revents whenever poll reports one
  // of `events` (POLLIN, POLLOUT) on `fd`, until unwatched.
  WatchId watch_fd(int fd, short events, std::function<void(short)> callback);
  void unwatch_fd(WatchId id);

  // One turn: waits in poll (not at all when runnables are queued, else until
  // the next timer, a ready descriptor, a queued runnable or `max_wait`), then
  // runs ready descriptor callbacks, due timers and one runnable.
  void turn(std::optional<Clock::duration> max_wait = std::nullopt);
  // Turns until `done` answers true (checked before every turn).
  void run_until(const std::function<bool()>& done);
  // The same, giving up once `timeout` has passed; returns whether `done`
  // answered true. A turn never waits past the deadline.
  bool run_until(const std::function<bool()>& done, Clock::duration timeout);

  // An awaitable that resumes the awaiting task after `delay`.
  auto sleep(Clock::duration delay) {
    struct Sleep {
      EventLoop* loop;
      Clock::duration delay;
      bool await_ready() const noexcept { return delay <= Clock::duration::zero(); }
      void await_suspend(std::coroutine_handle<> at) {
        loop->call_after(delay, [waker = waker_for_suspension(at)] { waker.wake(); });
      }
      void await_resume() const noexcept {}
    };
    return Sleep{this, delay};
  }

 private:
  explicit EventLoop(int wake_fd);
  void signal();
  void drain_signal();
  std::optional<Clock::time_point> next_deadline();
  void run_due_timers();

  struct Timer {
    TimerId id;
    std::function<void()> callback;
  };
  struct Watch {
    int fd;
    short events;
    std::function<void(short)> callback;
  };

  const int wake_fd_;
  mutable std::mutex mutex_;  // guards the queues and the timers
  std::deque<Runnable> normal_;
  std::deque<Runnable> low_;
  std::multimap<Clock::time_point, Timer> timers_;
  TimerId next_timer_ = 1;
  std::map<WatchId, Watch> watches_;  // loop thread only
  WatchId next_watch_ = 1;
};

}  // namespace executor
