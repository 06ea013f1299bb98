#pragma once

// Lua functions whose work runs on the pool for blocking work while the
// calling Lua coroutine waits. The start part runs at the call, on the Lua
// thread: it converts the arguments (so an argument error is raised before
// any work begins) and returns the job. The job's steps then run one pool
// job each, and the first resume of the coroutine after the last step
// pushes the job's results, or raises its error, on the Lua thread.
//
// The coroutine's driver resumes it until the call is done; a resume before
// that waits again at once. A driver with nothing else to do blocks in
// wait_for_async_completion between resumes. Outside a coroutine, or across a C boundary,
// the call fails with Lua's own yield error once its arguments are
// converted, and no work starts. When the waiting coroutine is dropped, no
// further step starts and the results are dropped.
//
//   errors::Result<std::unique_ptr<lua_support::AsyncJob>> start_listing(lua_State* L) {
//     auto dir = lua_support::arg_utf8_text(L, 1);
//     if (!dir) return std::unexpected(dir.error());
//     return std::make_unique<Listing>(std::move(*dir));
//   }
//   lua_pushcfunction(L, lua_support::async_lua_function<start_listing>);

#include <chrono>
#include <cstdint>
#include <memory>

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_support {

class AsyncJob {
 public:
  virtual ~AsyncJob() = default;
  // One step, on a pool thread: true once the work is done. An error ends
  // the work and is raised in the caller.
  virtual errors::Result<bool> step() = 0;
  // On the Lua thread after the last step: pushes the results and returns
  // their number.
  virtual errors::Result<int> push_results(lua_State* L) = 0;
};

using AsyncStart = errors::Result<std::unique_ptr<AsyncJob>> (*)(lua_State* L);

// How many asynchronous calls of the process have finished their work so
// far; read it before a resume, then wait for it to move on.
std::uint64_t async_completions();
// Waits until more than `seen` calls have finished, at most `patience`;
// whether they have.
bool wait_for_async_completion(std::uint64_t seen, std::chrono::milliseconds patience);

namespace detail {
// Consumes the start's outcome: false with the error text pushed, or true
// with the stack holding only the call's state (the work started when the
// caller can wait).
bool begin_async_call(lua_State* L, errors::Result<std::unique_ptr<AsyncJob>>&& job);
// Waits for the call begun on this stack; ends the C function.
int wait_async_call(lua_State* L);
}  // namespace detail

template <AsyncStart Start>
int async_lua_function(lua_State* L) {
  bool begun = false;
  {
    // Everything the start made is gone before Lua may unwind this frame.
    begun = detail::begin_async_call(L, Start(L));
  }
  if (!begun) return lua_error(L);
  return detail::wait_async_call(L);
}

}  // namespace lua_support
