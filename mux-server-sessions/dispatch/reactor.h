#pragma once

// The readiness thread of the sessions: one epoll(7) loop, started on first
// use, that wakes a suspended task when its descriptor becomes readable or
// writable. Each descriptor has one slot per direction; registering again
// replaces the earlier waker, so a task that stopped waiting leaves nothing
// behind but a waker whose wake is ignored. Registering and forgetting are
// done by the caller's thread on the epoll set, so they never wake the
// readiness thread; only readiness does.
//
//   co_await sessions_reactor().ready(fd, POLLIN);
//   ...
//   sessions_reactor().forget(fd);   // before the descriptor is closed

#include <poll.h>

#include <coroutine>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "executor/task/task-core.h"

namespace mux_server_sessions {

class Reactor {
 public:
  Reactor();
  ~Reactor();
  Reactor(const Reactor&) = delete;
  Reactor& operator=(const Reactor&) = delete;

  // Wakes `waker` once `fd` reports `events` (POLLIN or POLLOUT), an error or
  // a hang-up.
  void watch(int fd, short events, executor::Waker waker);
  // Drops every waker of `fd`.
  void forget(int fd);

  auto ready(int fd, short events) {
    struct Ready {
      Reactor* reactor;
      int fd;
      short events;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<> at) {
        reactor->watch(fd, events, executor::waker_for_suspension(at));
      }
      void await_resume() const noexcept {}
    };
    return Ready{this, fd, events};
  }

 private:
  struct Slots {
    std::optional<executor::Waker> readable;
    std::optional<executor::Waker> writable;
  };
  void run();
  // Under the lock: arms `fd` for what its slots wait for (one shot).
  void arm(int fd, const Slots& slots);

  int epoll_fd_ = -1;
  int stop_fd_ = -1;
  std::mutex mutex_;
  std::map<int, Slots> slots_;  // each key is in the epoll set, disarmed once it fired
  bool stopping_ = false;
  std::thread thread_;
};

// The process's reactor, made on first use and never destroyed.
Reactor& sessions_reactor();

}  // namespace mux_server_sessions
