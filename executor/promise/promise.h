#pragma once

// A one-shot result slot: the `Promise` half writes a value or an error, the
// future half (awaited by one task) reads it. Writing twice keeps the second
// result. A promise dropped without a result leaves its future waiting.
//
//   executor::Promise<int> promise;
//   auto future = promise.get_future();
//   ... elsewhere: promise.result(7);
//   ... in a task: errors::Result<int> r = co_await future;
//   ... or on a plain thread: errors::Result<int> r = future.wait();

#include <condition_variable>
#include <coroutine>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "errors/error.h"
#include "executor/task/task-core.h"

namespace executor {

namespace detail {
template <class T>
struct PromiseCore {
  std::mutex mutex;
  std::condition_variable written;
  std::optional<errors::Result<T>> result;
  std::optional<Waker> waker;
};
}  // namespace detail

template <class T>
class PromiseFuture {
 public:
  explicit PromiseFuture(std::shared_ptr<detail::PromiseCore<T>> core) : core_(std::move(core)) {}

  bool await_ready() {
    std::lock_guard lock(core_->mutex);
    return core_->result.has_value();
  }
  // Stores the waker under the same lock under which the writer takes it, so
  // a result written at any moment is seen or wakes the task.
  bool await_suspend(std::coroutine_handle<> at) {
    Waker waker = waker_for_suspension(at);
    std::lock_guard lock(core_->mutex);
    if (core_->result) return false;
    core_->waker.emplace(std::move(waker));
    return true;
  }
  errors::Result<T> await_resume() {
    std::lock_guard lock(core_->mutex);
    errors::Result<T> out = std::move(*core_->result);
    core_->result.reset();
    return out;
  }

  // For a thread outside any task: blocks until the result is written.
  errors::Result<T> wait() {
    std::unique_lock lock(core_->mutex);
    core_->written.wait(lock, [&] { return core_->result.has_value(); });
    errors::Result<T> out = std::move(*core_->result);
    core_->result.reset();
    return out;
  }

 private:
  std::shared_ptr<detail::PromiseCore<T>> core_;
};

template <class T>
class Promise {
 public:
  Promise() : core_(std::make_shared<detail::PromiseCore<T>>()) {}

  PromiseFuture<T> get_future() const { return PromiseFuture<T>(core_); }

  bool result(errors::Result<T> result) {
    std::optional<Waker> waker;
    {
      std::lock_guard lock(core_->mutex);
      core_->result.emplace(std::move(result));
      waker = std::exchange(core_->waker, std::nullopt);
    }
    core_->written.notify_all();
    if (waker) waker->wake();
    return true;
  }

 private:
  std::shared_ptr<detail::PromiseCore<T>> core_;
};

}  // namespace executor
