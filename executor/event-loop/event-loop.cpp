// Queues, timers and the poll turn of the main-thread dispatcher.

#include "executor/event-loop/event-loop.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "executor/schedule/schedulers.h"

namespace executor {

// Threads hand in work by changing a mutex-guarded queue or timer map and then writing the
// eventfd, which turn polls beside the watched descriptors. After poll, turn runs descriptor
// callbacks, due timers and one runnable, in that order. Timer callbacks and runnables are moved
// out under the mutex and run without it, so they can themselves schedule work or cancel timers.
// The watch map has no lock, so watch_fd, unwatch_fd and turn must stay on one thread.
errors::Result<std::unique_ptr<EventLoop>> EventLoop::create() {
  int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) return std::unexpected(errors::system_error("eventfd", errno));
  return std::unique_ptr<EventLoop>(new EventLoop(fd));
}

EventLoop::EventLoop(int wake_fd) : wake_fd_(wake_fd) {}

EventLoop::~EventLoop() {
  std::deque<Runnable> normal, low;
  std::multimap<Clock::time_point, Timer> timers;
  {
    std::lock_guard lock(mutex_);
    normal.swap(normal_);
    low.swap(low_);
    timers.swap(timers_);
  }
  close(wake_fd_);
}

void EventLoop::signal() {
  std::uint64_t one = 1;
  while (write(wake_fd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
  // EAGAIN means the counter is saturated: the loop is woken anyway.
}

// One read takes the whole count and resets it to zero, so five signals cost one wake-up. On a
// zero count the non-blocking read fails with EAGAIN, which ends the loop.
void EventLoop::drain_signal() {
  std::uint64_t count;
  while (read(wake_fd_, &count, sizeof count) < 0 && errno == EINTR) {
  }
}

void EventLoop::schedule(Runnable runnable, bool high_priority) {
  {
    std::lock_guard lock(mutex_);
    (high_priority ? normal_ : low_).push_back(std::move(runnable));
  }
  signal();
}

void EventLoop::install_as_schedulers() {
  set_schedulers([this](Runnable r) { schedule(std::move(r), true); },
                 [this](Runnable r) { schedule(std::move(r), false); });
}

bool EventLoop::run_one() {
  Runnable next;
  bool more;
  {
    std::lock_guard lock(mutex_);
    auto& queue = !normal_.empty() ? normal_ : low_;
    if (!queue.empty()) {
      next = std::move(queue.front());
      queue.pop_front();
    }
    more = !normal_.empty() || !low_.empty();
  }
  if (next) next.run();
  return more;
}

std::size_t EventLoop::queued() const {
  std::lock_guard lock(mutex_);
  return normal_.size() + low_.size();
}

EventLoop::TimerId EventLoop::call_after(Clock::duration delay, std::function<void()> callback) {
  TimerId id;
  {
    std::lock_guard lock(mutex_);
    id = next_timer_++;
    timers_.emplace(Clock::now() + delay, Timer{id, std::move(callback)});
  }
  // A loop already blocked in poll chose its timeout without this timer, so it must wake and work
  // out a new one.
  signal();
  return id;
}

void EventLoop::cancel_timer(TimerId id) {
  // Declared before the lock, so the callback is destroyed after the mutex is released;
  // destructors of its captures may call back into the loop.
  std::function<void()> dropped;
  std::lock_guard lock(mutex_);
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->second.id == id) {
      dropped = std::move(it->second.callback);
      timers_.erase(it);
      return;
    }
  }
}

EventLoop::WatchId EventLoop::watch_fd(int fd, short events, std::function<void(short)> callback) {
  WatchId id = next_watch_++;
  watches_.emplace(id, Watch{fd, events, std::move(callback)});
  return id;
}

void EventLoop::unwatch_fd(WatchId id) { watches_.erase(id); }

std::optional<EventLoop::Clock::time_point> EventLoop::next_deadline() {
  std::lock_guard lock(mutex_);
  if (timers_.empty()) return std::nullopt;
  return timers_.begin()->first;
}

void EventLoop::run_due_timers() {
  auto now = Clock::now();
  // Due timers are collected before the first callback runs, so a timer added by a callback waits
  // for a later turn, even with zero delay.
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(mutex_);
    while (!timers_.empty() && timers_.begin()->first <= now) {
      due.push_back(std::move(timers_.begin()->second.callback));
      timers_.erase(timers_.begin());
    }
  }
  for (auto& callback : due) callback();
}

void EventLoop::turn(std::optional<Clock::duration> max_wait) {
  int timeout_ms = -1;
  if (queued() > 0) {
    timeout_ms = 0;
  } else {
    std::optional<Clock::duration> wait = max_wait;
    if (auto deadline = next_deadline()) {
      // An overdue timer gives a negative difference, which poll would take as no time limit; zero
      // makes it return at once. With max_wait 50 ms and a timer due in 2.3 ms, wait becomes 2.3
      // ms and timeout_ms 3.
      auto until = std::max(*deadline - Clock::now(), Clock::duration::zero());
      if (!wait || until < *wait) wait = until;
    }
    if (wait) {
      // Rounded up so that a timer is never polled for before it is due.
      auto ms = std::chrono::ceil<std::chrono::milliseconds>(*wait).count();
      timeout_ms = static_cast<int>(std::min<long long>(ms, 1'000'000'000));
    }
  }

  std::vector<pollfd> fds;
  std::vector<WatchId> ids;
  // The eventfd takes index 0 and has no entry in ids, so fds[i] belongs to ids[i - 1].
  fds.push_back({wake_fd_, POLLIN, 0});
  for (const auto& [id, watch] : watches_) {
    fds.push_back({watch.fd, watch.events, 0});
    ids.push_back(id);
  }
  int ready = poll(fds.data(), fds.size(), timeout_ms);
  if (ready > 0) {
    if (fds[0].revents != 0) drain_signal();
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      // A callback may have unwatched this or another descriptor.
      auto it = watches_.find(ids[i - 1]);
      if (it != watches_.end()) it->second.callback(fds[i].revents);
    }
  }
  run_due_timers();
  run_one();
}

void EventLoop::run_until(const std::function<bool()>& done) {
  while (!done()) turn();
}

bool EventLoop::run_until(const std::function<bool()>& done, Clock::duration timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!done()) {
    const auto now = Clock::now();
    // Tested after done, so a zero timeout still asks done once before giving up without a turn.
    if (now >= deadline) return false;
    turn(deadline - now);
  }
  return true;
}

}  // namespace executor
