#pragma once

// What spawning a task returns. Awaiting the handle yields the task's output
// (rethrowing its exception); `detach` lets the task run to its end
// unobserved; dropping the handle otherwise cancels the task, whose frame is
// then destroyed by the thread that would have run it next.
//
// `spawn_task` is the one place where a task gets its core; the spawn
// functions of schedule/spawn.h choose its schedule function and binding.

#include <coroutine>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "errors/panic.h"
#include "executor/task/task-core.h"
#include "executor/task/task.h"

namespace executor {

namespace detail {

template <class T>
struct JoinState {
  std::mutex mutex;
  std::optional<Outcome<T>> outcome;
  std::optional<Waker> waiter;

  void finish(Outcome<T> result) {
    std::optional<Waker> waiter_to_wake;
    {
      std::lock_guard lock(mutex);
      outcome.emplace(std::move(result));
      waiter_to_wake = std::exchange(waiter, std::nullopt);
    }
    if (waiter_to_wake) waiter_to_wake->wake();
  }
};

// The outermost coroutine of a spawned task; its frame belongs to the core.
struct RootFrame {
  struct promise_type {
    RootFrame get_return_object() {
      return {std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  std::coroutine_handle<promise_type> handle;
};

template <class T>
RootFrame drive(Task<T> task, std::shared_ptr<JoinState<T>> state) {
  Outcome<T> result;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
      result.set_value();
    } else {
      result.set_value(co_await std::move(task));
    }
  } catch (...) {
    result.set_exception(std::current_exception());
  }
  state->finish(std::move(result));
}

}  // namespace detail

template <class T>
class [[nodiscard]] JoinHandle {
 public:
  JoinHandle(std::shared_ptr<TaskCore> core, std::shared_ptr<detail::JoinState<T>> state)
      : core_(std::move(core)), state_(std::move(state)) {}
  JoinHandle(JoinHandle&&) noexcept = default;
  JoinHandle& operator=(JoinHandle&& other) noexcept {
    if (this != &other) {
      cancel_if_owned();
      core_ = std::move(other.core_);
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ~JoinHandle() { cancel_if_owned(); }

  void detach() && { core_.reset(); }

  bool is_finished() const {
    std::lock_guard lock(state_->mutex);
    return state_->outcome.has_value();
  }

  // The output of a finished task (rethrowing its exception); call once.
  T take() {
    std::lock_guard lock(state_->mutex);
    if (!state_->outcome) errors::panic("JoinHandle::take before the task finished");
    return state_->outcome->take();
  }

  auto operator co_await() & noexcept {
    struct Awaiter {
      detail::JoinState<T>* state;
      bool await_ready() {
        std::lock_guard lock(state->mutex);
        return state->outcome.has_value();
      }
      bool await_suspend(std::coroutine_handle<> at) {
        Waker waker = waker_for_suspension(at);
        std::lock_guard lock(state->mutex);
        if (state->outcome) return false;
        state->waiter.emplace(std::move(waker));
        return true;
      }
      T await_resume() {
        std::lock_guard lock(state->mutex);
        return state->outcome->take();
      }
    };
    return Awaiter{state_.get()};
  }
  auto operator co_await() && noexcept { return operator co_await(); }

 private:
  void cancel_if_owned() {
    if (core_) std::exchange(core_, nullptr)->cancel();
  }

  std::shared_ptr<TaskCore> core_;
  std::shared_ptr<detail::JoinState<T>> state_;
};

// Makes a task of `task` that `schedule` queues, schedules it once and
// returns its handle. With `bound_to`, only that thread may run it.
template <class T>
JoinHandle<T> spawn_task(Task<T> task, ScheduleFn schedule,
                         std::optional<std::thread::id> bound_to = std::nullopt) {
  auto state = std::make_shared<detail::JoinState<T>>();
  auto core = std::make_shared<TaskCore>(std::move(schedule), bound_to);
  core->set_frame(detail::drive(std::move(task), state).handle);
  core->schedule_first();
  return JoinHandle<T>(std::move(core), std::move(state));
}

}  // namespace executor
