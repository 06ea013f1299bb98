#pragma once

// An unbounded channel that carries values in order from any number of
// senders to one receiver, across threads. Sending never waits. The receiver
// waits as a plain thread (`recv`, `recv_timeout`) or inside a task
// (`co_await next()`). When the last sender is gone the receiver gets what is
// still queued and then an error; when the receiver is gone every send fails
// and the values still queued are destroyed at once.
//
//   auto [tx, rx] = executor::channel<int>();
//   (void)tx.send(1);
//   errors::Result<int> one = rx.recv();
//   auto maybe = rx.recv_timeout(std::chrono::milliseconds(200));   // none on time-out
//   errors::Result<int> next = co_await rx.next();                  // in a task

#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "errors/error.h"
#include "executor/task/task-core.h"

namespace executor {

inline constexpr std::string_view kSendOnClosedChannel = "sending on a closed channel";
inline constexpr std::string_view kReceiveOnClosedChannel = "receiving on a closed channel";

namespace detail {

template <class T>
struct ChannelCore {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<T> queue;
  std::size_t senders = 1;
  bool receiver_alive = true;
  std::optional<Waker> waker;

  // Wakes a waiting receiver, blocked or suspended; the caller has changed
  // the state under the lock and released it.
  void wake_receiver(std::optional<Waker> suspended) {
    ready.notify_all();
    if (suspended) suspended->wake();
  }
};

}  // namespace detail

template <class T>
class Sender {
 public:
  explicit Sender(std::shared_ptr<detail::ChannelCore<T>> core) : core_(std::move(core)) {}
  Sender(const Sender& other) : core_(other.core_) {
    if (core_) {
      std::lock_guard lock(core_->mutex);
      ++core_->senders;
    }
  }
  Sender(Sender&& other) noexcept : core_(std::move(other.core_)) {}
  Sender& operator=(const Sender& other) {
    if (this != &other) *this = Sender(other);
    return *this;
  }
  Sender& operator=(Sender&& other) noexcept {
    if (this != &other) {
      release();
      core_ = std::move(other.core_);
    }
    return *this;
  }
  ~Sender() { release(); }

  // Fails with "sending on a closed channel" once the receiver is gone.
  errors::Result<void> send(T value) const {
    std::optional<Waker> suspended;
    {
      std::lock_guard lock(core_->mutex);
      if (!core_->receiver_alive) return errors::fail(std::string(kSendOnClosedChannel));
      core_->queue.push_back(std::move(value));
      suspended = std::exchange(core_->waker, std::nullopt);
    }
    core_->wake_receiver(std::move(suspended));
    return {};
  }

  bool is_closed() const {
    std::lock_guard lock(core_->mutex);
    return !core_->receiver_alive;
  }

 private:
  void release() {
    if (!core_) return;
    std::optional<Waker> suspended;
    bool last = false;
    {
      std::lock_guard lock(core_->mutex);
      last = --core_->senders == 0;
      if (last) suspended = std::exchange(core_->waker, std::nullopt);
    }
    if (last) core_->wake_receiver(std::move(suspended));
    core_.reset();
  }

  std::shared_ptr<detail::ChannelCore<T>> core_;
};

template <class T>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<detail::ChannelCore<T>> core) : core_(std::move(core)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&& other) noexcept {
    if (this != &other) {
      close();
      core_ = std::move(other.core_);
    }
    return *this;
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  ~Receiver() { close(); }

  // Waits for the next value; "receiving on a closed channel" once the queue
  // is empty and every sender is gone.
  errors::Result<T> recv() {
    std::unique_lock lock(core_->mutex);
    core_->ready.wait(lock, [&] { return !core_->queue.empty() || core_->senders == 0; });
    return take(lock);
  }

  // As `recv`, waiting at most `timeout`: none when it ran out.
  errors::Result<std::optional<T>> recv_timeout(std::chrono::nanoseconds timeout) {
    std::unique_lock lock(core_->mutex);
    if (!core_->ready.wait_for(lock, timeout,
                               [&] { return !core_->queue.empty() || core_->senders == 0; })) {
      return std::optional<T>();
    }
    auto value = take(lock);
    if (!value) return std::unexpected(std::move(value.error()));
    return std::optional<T>(std::move(*value));
  }

  // Whether every sender is gone (values may still be queued).
  bool senders_gone() const {
    std::lock_guard lock(core_->mutex);
    return core_->senders == 0;
  }

  // An awaitable for a task: resumes with the next value or the error of `recv`.
  auto next() {
    struct Next {
      Receiver* receiver;
      bool await_ready() {
        std::lock_guard lock(receiver->core_->mutex);
        return receiver->has_news();
      }
      bool await_suspend(std::coroutine_handle<> at) {
        Waker waker = waker_for_suspension(at);
        std::lock_guard lock(receiver->core_->mutex);
        if (receiver->has_news()) return false;
        receiver->core_->waker.emplace(std::move(waker));
        return true;
      }
      errors::Result<T> await_resume() {
        std::unique_lock lock(receiver->core_->mutex);
        return receiver->take(lock);
      }
    };
    return Next{this};
  }

 private:
  bool has_news() const { return !core_->queue.empty() || core_->senders == 0; }

  errors::Result<T> take(std::unique_lock<std::mutex>&) {
    if (core_->queue.empty()) return errors::fail(std::string(kReceiveOnClosedChannel));
    T value = std::move(core_->queue.front());
    core_->queue.pop_front();
    return value;
  }

  void close() {
    if (!core_) return;
    std::deque<T> dropped;
    {
      std::lock_guard lock(core_->mutex);
      core_->receiver_alive = false;
      dropped.swap(core_->queue);
      core_->waker.reset();
    }
    core_.reset();
    // Destroyed outside the lock: a value's destructor may send elsewhere.
  }

  std::shared_ptr<detail::ChannelCore<T>> core_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> channel() {
  auto core = std::make_shared<detail::ChannelCore<T>>();
  return {Sender<T>(core), Receiver<T>(core)};
}

}  // namespace executor
