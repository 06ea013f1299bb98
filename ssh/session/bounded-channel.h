#pragma once

// A bounded channel from any number of senders to one receiver, across
// threads: the session's request and event queues (8 places) and the
// one-answer reply channels (1 place). `try_send` never waits and fails when
// the channel is full or the receiver is gone; `send` waits for a free
// place. The receiver tells an empty channel from one whose senders are all
// gone.
//
//   auto [tx, rx] = ssh::bounded_channel<int>(8);
//   if (auto sent = tx.try_send(1); !sent) log(sent.error());
//   auto next = rx.try_recv();   // a value, Empty or Closed

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "errors/error.h"

namespace ssh {

inline constexpr std::string_view kChannelFull = "channel is full";
inline constexpr std::string_view kChannelClosed = "channel is closed";
inline constexpr std::string_view kReceiveClosed = "receiving on a closed channel";

namespace detail {
template <class T>
struct BoundedCore {
  explicit BoundedCore(std::size_t capacity) : capacity(capacity) {}
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<T> queue;
  std::size_t capacity;
  std::size_t senders = 1;
  bool receiver_alive = true;
};
}  // namespace detail

template <class T>
class BoundedSender {
 public:
  BoundedSender() = default;
  explicit BoundedSender(std::shared_ptr<detail::BoundedCore<T>> core) : core_(std::move(core)) {}
  BoundedSender(const BoundedSender& other) : core_(other.core_) {
    if (core_) {
      std::lock_guard lock(core_->mutex);
      ++core_->senders;
    }
  }
  BoundedSender(BoundedSender&& other) noexcept : core_(std::move(other.core_)) {}
  BoundedSender& operator=(BoundedSender other) noexcept {
    std::swap(core_, other.core_);
    return *this;
  }
  ~BoundedSender() { reset(); }

  explicit operator bool() const { return core_ != nullptr; }

  // Fails with "channel is full" or "channel is closed"; the value is lost.
  errors::Result<void> try_send(T value) const {
    {
      std::lock_guard lock(core_->mutex);
      if (!core_->receiver_alive) return errors::fail(std::string(kChannelClosed));
      if (core_->queue.size() >= core_->capacity) return errors::fail(std::string(kChannelFull));
      core_->queue.push_back(std::move(value));
    }
    core_->changed.notify_all();
    return {};
  }

  // Waits while the channel is full; fails only once the receiver is gone.
  errors::Result<void> send(T value) const {
    {
      std::unique_lock lock(core_->mutex);
      core_->changed.wait(lock, [&] {
        return !core_->receiver_alive || core_->queue.size() < core_->capacity;
      });
      if (!core_->receiver_alive) return errors::fail(std::string(kChannelClosed));
      core_->queue.push_back(std::move(value));
    }
    core_->changed.notify_all();
    return {};
  }

  void reset() {
    if (!core_) return;
    {
      std::lock_guard lock(core_->mutex);
      --core_->senders;
    }
    core_->changed.notify_all();
    core_.reset();
  }

 private:
  std::shared_ptr<detail::BoundedCore<T>> core_;
};

struct ChannelEmpty {};
struct ChannelDisconnected {};

template <class T>
class BoundedReceiver {
 public:
  BoundedReceiver() = default;
  explicit BoundedReceiver(std::shared_ptr<detail::BoundedCore<T>> core) : core_(std::move(core)) {}
  BoundedReceiver(BoundedReceiver&&) noexcept = default;
  BoundedReceiver& operator=(BoundedReceiver&& other) noexcept {
    if (this != &other) {
      close();
      core_ = std::move(other.core_);
    }
    return *this;
  }
  ~BoundedReceiver() { close(); }

  // A value, or which of empty and closed the channel is.
  std::variant<T, ChannelEmpty, ChannelDisconnected> try_recv() {
    std::optional<T> value;
    {
      std::lock_guard lock(core_->mutex);
      if (core_->queue.empty()) {
        if (core_->senders == 0) return ChannelDisconnected{};
        return ChannelEmpty{};
      }
      value.emplace(std::move(core_->queue.front()));
      core_->queue.pop_front();
    }
    core_->changed.notify_all();
    return std::move(*value);
  }

  // Waits for a value; "receiving on a closed channel" once every sender is
  // gone and nothing is queued.
  errors::Result<T> recv() {
    auto value = recv_timeout(std::nullopt);
    if (!value) return std::unexpected(std::move(value.error()));
    return std::move(**value);
  }

  // As `recv`, waiting at most `timeout`: none when it ran out.
  errors::Result<std::optional<T>> recv_timeout(std::optional<std::chrono::nanoseconds> timeout) {
    std::optional<T> value;
    {
      std::unique_lock lock(core_->mutex);
      auto ready = [&] { return !core_->queue.empty() || core_->senders == 0; };
      if (timeout) {
        if (!core_->changed.wait_for(lock, *timeout, ready)) return std::optional<T>();
      } else {
        core_->changed.wait(lock, ready);
      }
      if (core_->queue.empty()) return errors::fail(std::string(kReceiveClosed));
      value.emplace(std::move(core_->queue.front()));
      core_->queue.pop_front();
    }
    core_->changed.notify_all();
    return value;
  }

 private:
  void close() {
    if (!core_) return;
    std::deque<T> dropped;
    {
      std::lock_guard lock(core_->mutex);
      core_->receiver_alive = false;
      dropped.swap(core_->queue);
    }
    core_->changed.notify_all();
    core_.reset();
    // The values go outside the lock: dropping one may send elsewhere.
  }

  std::shared_ptr<detail::BoundedCore<T>> core_;
};

template <class T>
std::pair<BoundedSender<T>, BoundedReceiver<T>> bounded_channel(std::size_t capacity) {
  auto core = std::make_shared<detail::BoundedCore<T>>(capacity);
  return {BoundedSender<T>(core), BoundedReceiver<T>(core)};
}

}  // namespace ssh
