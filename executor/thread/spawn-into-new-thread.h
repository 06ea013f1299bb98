#pragma once

// Runs a blocking function on a thread of its own and delivers its result as
// a task (spawned with `spawn`, so it lands on the scoped executor while one
// is installed). The function returns `errors::Result<T>`; when it ends
// without a result (it threw), the task's output is the error
// "thread terminated without providing a result".
//
//   auto handle = executor::spawn_into_new_thread([] { return load_file(); });
//   errors::Result<Bytes> bytes = co_await handle;

#include <coroutine>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "errors/error.h"
#include "executor/schedule/spawn.h"
#include "executor/task/task-core.h"
#include "executor/task/task.h"
#include "executor/thread/worker-threads.h"

namespace executor {

namespace detail {

template <class T>
struct ThreadChannel {
  std::mutex mutex;
  std::optional<errors::Result<T>> result;
  bool closed = false;
  std::optional<Waker> waker;

  // The worker's last act: store the result (or nothing), close, wake.
  void close(std::optional<errors::Result<T>> value) {
    std::optional<Waker> to_wake;
    {
      std::lock_guard lock(mutex);
      result = std::move(value);
      closed = true;
      to_wake = std::exchange(waker, std::nullopt);
    }
    if (to_wake) to_wake->wake();
  }
};

template <class T>
struct ThreadResult {
  std::shared_ptr<ThreadChannel<T>> channel;

  bool await_ready() {
    std::lock_guard lock(channel->mutex);
    return channel->closed;
  }
  bool await_suspend(std::coroutine_handle<> at) {
    Waker waker = waker_for_suspension(at);
    std::lock_guard lock(channel->mutex);
    if (channel->closed) return false;
    channel->waker.emplace(std::move(waker));
    return true;
  }
  errors::Result<T> await_resume() {
    std::lock_guard lock(channel->mutex);
    if (channel->result) return std::move(*channel->result);
    return errors::fail("thread terminated without providing a result");
  }
};

template <class T>
Task<errors::Result<T>> wait_for_worker(std::shared_ptr<ThreadChannel<T>> channel,
                                        std::uint64_t worker) {
  // A named awaiter: g++ 12 destroys a braced temporary inside co_await twice.
  ThreadResult<T> waiting{std::move(channel)};
  errors::Result<T> result = co_await waiting;
  join_worker(worker);
  co_return result;
}

template <class R>
struct ResultValue;
template <class T>
struct ResultValue<errors::Result<T>> {
  using type = T;
};

}  // namespace detail

template <class F>
auto spawn_into_new_thread(F function) {
  using T = typename detail::ResultValue<std::invoke_result_t<F&>>::type;
  auto channel = std::make_shared<detail::ThreadChannel<T>>();
  std::uint64_t worker = detail::start_worker([function = std::move(function), channel]() mutable {
    std::optional<errors::Result<T>> value;
    try {
      value.emplace(function());
    } catch (...) {
      // Ending without a result is reported to the waiting task.
    }
    channel->close(std::move(value));
  });
  return spawn(detail::wait_for_worker<T>(std::move(channel), worker));
}

}  // namespace executor
