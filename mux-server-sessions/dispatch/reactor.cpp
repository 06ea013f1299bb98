// The readiness thread: polls the watched descriptors and an eventfd that
// registrations write, so a new waker is polled for at once.

#include "mux-server-sessions/dispatch/reactor.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "errors/panic.h"

namespace mux_server_sessions {

Reactor::Reactor() {
  wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_fd_ < 0) errors::panic("the sessions' reactor cannot make its eventfd");
  thread_ = std::thread([this] { run(); });
}

Reactor::~Reactor() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  signal();
  if (thread_.joinable()) thread_.join();
  ::close(wake_fd_);
}

void Reactor::signal() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_fd_, &one, sizeof one);
}

void Reactor::watch(int fd, short events, executor::Waker waker) {
  {
    std::lock_guard lock(mutex_);
    Slots& slots = slots_[fd];
    if (events & POLLOUT) {
      slots.writable.emplace(std::move(waker));
    } else {
      slots.readable.emplace(std::move(waker));
    }
  }
  signal();
}

void Reactor::forget(int fd) {
  {
    std::lock_guard lock(mutex_);
    slots_.erase(fd);
  }
  signal();
}

void Reactor::run() {
  std::vector<pollfd> polled;
  std::vector<executor::Waker> due;
  for (;;) {
    polled.clear();
    polled.push_back({wake_fd_, POLLIN, 0});
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      for (const auto& [fd, slots] : slots_) {
        short events = 0;
        if (slots.readable) events |= POLLIN;
        if (slots.writable) events |= POLLOUT;
        if (events != 0) polled.push_back({fd, events, 0});
      }
    }
    if (::poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      errors::panic("the sessions' reactor cannot poll");
    }
    if (polled[0].revents != 0) {
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t got = ::read(wake_fd_, &count, sizeof count);
    }
    {
      std::lock_guard lock(mutex_);
      for (std::size_t i = 1; i < polled.size(); ++i) {
        const short revents = polled[i].revents;
        if (revents == 0) continue;
        auto it = slots_.find(polled[i].fd);
        if (it == slots_.end()) continue;
        const bool failed = (revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
        if ((failed || (revents & POLLIN)) && it->second.readable) {
          due.push_back(std::move(*it->second.readable));
          it->second.readable.reset();
        }
        if ((failed || (revents & POLLOUT)) && it->second.writable) {
          due.push_back(std::move(*it->second.writable));
          it->second.writable.reset();
        }
        if (!it->second.readable && !it->second.writable) slots_.erase(it);
      }
    }
    // Woken outside the lock: a wake may run a scheduler that registers again.
    for (const auto& waker : due) waker.wake();
    due.clear();
  }
}

Reactor& sessions_reactor() {
  static Reactor* reactor = new Reactor();  // never destroyed: sessions may outlive statics
  return *reactor;
}

}  // namespace mux_server_sessions
