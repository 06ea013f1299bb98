// The readiness thread: waits on an epoll set whose descriptors are armed
// one shot at a time by their registrations, plus an eventfd that only the
// destructor writes.

#include "mux-server-sessions/dispatch/reactor.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "errors/panic.h"

namespace mux_server_sessions {

namespace {

std::uint32_t epoll_events_of(bool readable, bool writable) {
  std::uint32_t events = EPOLLONESHOT;
  if (readable) events |= EPOLLIN | EPOLLRDHUP;
  if (writable) events |= EPOLLOUT;
  return events;
}

}  // namespace

Reactor::Reactor() {
  epoll_fd_ = ::epoll_create1(EPOLL_CLOEXEC);
  if (epoll_fd_ < 0) errors::panic("the sessions' reactor cannot make its epoll set");
  stop_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stop_fd_ < 0) errors::panic("the sessions' reactor cannot make its eventfd");
  epoll_event stop{};
  stop.events = EPOLLIN;
  stop.data.fd = stop_fd_;
  if (::epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, stop_fd_, &stop) != 0) {
    errors::panic("the sessions' reactor cannot watch its eventfd");
  }
  thread_ = std::thread([this] { run(); });
}

Reactor::~Reactor() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(stop_fd_, &one, sizeof one);
  if (thread_.joinable()) thread_.join();
  ::close(stop_fd_);
  ::close(epoll_fd_);
}

void Reactor::arm(int fd, const Slots& slots) {
  epoll_event event{};
  event.events = epoll_events_of(slots.readable.has_value(), slots.writable.has_value());
  event.data.fd = fd;
  // A descriptor that has slots is in the set, disarmed once it fired.
  if (::epoll_ctl(epoll_fd_, EPOLL_CTL_MOD, fd, &event) == 0) return;
  if (errno == ENOENT && ::epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &event) == 0) return;
  errors::panicf("the sessions' reactor cannot watch descriptor {}: {}", fd, std::strerror(errno));
}

void Reactor::watch(int fd, short events, executor::Waker waker) {
  std::lock_guard lock(mutex_);
  Slots& slots = slots_[fd];
  if (events & POLLOUT) {
    slots.writable.emplace(std::move(waker));
  } else {
    slots.readable.emplace(std::move(waker));
  }
  arm(fd, slots);
}

void Reactor::forget(int fd) {
  std::lock_guard lock(mutex_);
  // The descriptor stays in the set after its slots were woken (disarmed),
  // until it is forgotten here, before it is closed.
  slots_.erase(fd);
  (void)::epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, fd, nullptr);
}

void Reactor::run() {
  std::array<epoll_event, 64> ready{};
  std::vector<executor::Waker> due;
  for (;;) {
    const int count = ::epoll_wait(epoll_fd_, ready.data(), static_cast<int>(ready.size()), -1);
    if (count < 0) {
      if (errno == EINTR) continue;
      errors::panic("the sessions' reactor cannot wait");
    }
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      for (int i = 0; i < count; ++i) {
        const int fd = ready[static_cast<std::size_t>(i)].data.fd;
        const std::uint32_t revents = ready[static_cast<std::size_t>(i)].events;
        auto it = slots_.find(fd);
        // Forgotten meanwhile; a descriptor of the same number registered
        // since is armed anew, and a wake it gets early is only retried.
        if (it == slots_.end()) continue;
        const bool failed = (revents & (EPOLLERR | EPOLLHUP)) != 0;
        if ((failed || (revents & (EPOLLIN | EPOLLRDHUP))) && it->second.readable) {
          due.push_back(std::move(*it->second.readable));
          it->second.readable.reset();
        }
        if ((failed || (revents & EPOLLOUT)) && it->second.writable) {
          due.push_back(std::move(*it->second.writable));
          it->second.writable.reset();
        }
        // One shot: the other direction, still waited for, is armed again.
        if (it->second.readable || it->second.writable) arm(fd, it->second);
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
