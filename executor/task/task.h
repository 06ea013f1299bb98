#pragma once

// `Task<T>`: the future type of the executor, a lazily started coroutine that
// yields a T. A task runs when it is spawned (schedule/spawn.h) or awaited by
// another task; awaiting a task runs it on the awaiting task's thread and
// resumes the awaiter when it finishes.
//
//   executor::Task<int> answer() { co_return 42; }
//   executor::Task<void> caller() { int x = co_await answer(); ... }
//
// An exception that escapes a task is rethrown to whoever awaits it.

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>
#include <variant>

namespace executor {

template <class T>
class Task;

namespace detail {

template <class T>
class Outcome {
 public:
  template <class U>
  void set_value(U&& value) {
    state_.template emplace<1>(std::forward<U>(value));
  }
  void set_exception(std::exception_ptr error) { state_.template emplace<2>(std::move(error)); }
  T take() {
    if (state_.index() == 2) std::rethrow_exception(std::get<2>(state_));
    return std::move(std::get<1>(state_));
  }

 private:
  std::variant<std::monostate, T, std::exception_ptr> state_;
};

template <>
class Outcome<void> {
 public:
  void set_value() { done_ = true; }
  void set_exception(std::exception_ptr error) { error_ = std::move(error); }
  void take() {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  bool done_ = false;
  std::exception_ptr error_;
};

template <class T>
struct TaskPromiseBase {
  std::coroutine_handle<> continuation;
  Outcome<T> outcome;

  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> done) noexcept {
      auto next = done.promise().continuation;
      return next ? next : std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() { outcome.set_exception(std::current_exception()); }
};

template <class T>
struct ReturnValue : TaskPromiseBase<T> {
  template <class U>
  void return_value(U&& value) {
    this->outcome.set_value(std::forward<U>(value));
  }
};

template <>
struct ReturnValue<void> : TaskPromiseBase<void> {
  void return_void() { this->outcome.set_value(); }
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  struct promise_type : detail::ReturnValue<T> {
    Task get_return_object() {
      return Task(std::coroutine_handle<promise_type>::from_promise(*this));
    }
  };

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Task() {
    if (handle_) handle_.destroy();
  }

  auto operator co_await() && noexcept {
    struct Awaiter {
      std::coroutine_handle<promise_type> handle;
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        handle.promise().continuation = awaiting;
        return handle;
      }
      T await_resume() { return handle.promise().outcome.take(); }
    };
    return Awaiter{handle_};
  }

 private:
  explicit Task(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  std::coroutine_handle<promise_type> handle_;
};

}  // namespace executor
