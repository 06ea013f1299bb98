#pragma once

// Lua functions that wait. The body converts its arguments and starts its
// work at once; the calling coroutine is then suspended until the work's
// AsyncWait completes (from any thread), and resumes on the thread that runs
// the Lua state to push the results or raise the error.
//
//   errors::Result<AsyncCall> run(lua_State* L) {
//     ...convert arguments, start the work...
//     return AsyncCall{wait, [state](lua_State* L) -> errors::Result<int> { ...push...; return 1; }};
//   }
//   lua_pushcfunction(L, lua_support::async_lua_function<run>);
//
// Whoever resumes a coroutine learns what it waits for from
// take_pending_wait after the resume reports a yield; it resumes the
// coroutine once that wait is complete (AsyncWait::on_complete to be told,
// AsyncWait::wait to block). A coroutine resumed early waits again.
// call_blocking is such a driver for threads that may block.
//
// Called where Lua cannot yield (a plain lua_pcall), a call that has to wait
// fails with Lua's own yield error; a call whose work is already complete
// returns at once anywhere.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_support {

// One completion, reached once, from any thread.
class AsyncWait {
 public:
  void complete();
  bool is_complete() const;
  // Blocks the calling thread until complete.
  void wait() const;
  // Calls `callback` once the wait is complete: at once when it already is,
  // else on the completing thread. Replaces a callback set earlier.
  void on_complete(std::function<void()> callback);

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable completed_;
  bool complete_ = false;
  std::function<void()> callback_;
};

// Work an asynchronous body has started.
struct AsyncCall {
  std::shared_ptr<AsyncWait> wait;
  // Runs on the Lua state's thread once `wait` is complete: pushes the
  // results and returns their number, or returns the error to raise.
  std::function<errors::Result<int>(lua_State* L)> finish;
};

using AsyncFunctionBody = errors::Result<AsyncCall> (*)(lua_State* L);

// Lua's own failure for a call that would have to wait where the running
// code cannot yield; nothing when it can.
errors::Result<void> check_may_wait(lua_State* L);

// The wait that the coroutine resumed last was suspended on, handed over
// once; null when it yielded for another reason (or was not suspended).
std::shared_ptr<AsyncWait> take_pending_wait(lua_State* L);

// Calls the function below the `nargs` arguments on top of the stack as a
// coroutine, blocking the calling thread whenever it waits, and leaves
// `nresults` results in place of the function and its arguments. A yield
// that waits for nothing fails as a yield outside a coroutine would.
errors::Result<void> call_blocking(lua_State* L, int nargs, int nresults);

namespace detail {
int run_async(lua_State* L, AsyncFunctionBody body);
}  // namespace detail

template <AsyncFunctionBody Body>
int async_lua_function(lua_State* L) {
  return detail::run_async(L, Body);
}

}  // namespace lua_support
