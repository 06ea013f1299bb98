// The state of an asynchronous Lua call, shared by the Lua thread and the
// pool, and the continuation that checks it on every resume.

#include "lua-support/async-function.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "executor/thread/blocking-pool.h"

namespace lua_support {

namespace {

constexpr const char* kCallMetatable = "corvane-async-call";

struct PendingCall {
  // Used by the pool until `done`, then by the Lua thread.
  std::unique_ptr<AsyncJob> job;
  std::mutex mutex;
  bool done = false;
  std::optional<errors::Error> error;
  std::atomic<bool> abandoned{false};
};

using CallHandle = std::shared_ptr<PendingCall>;

struct Completions {
  std::mutex mutex;
  std::condition_variable changed;
  std::uint64_t count = 0;
};

Completions& completions() {
  static Completions* value = new Completions();  // lives until exit, for late workers
  return *value;
}

void count_completion() {
  Completions& all = completions();
  {
    std::lock_guard lock(all.mutex);
    ++all.count;
  }
  all.changed.notify_all();
}

void run_step(CallHandle call) {
  if (call->abandoned.load(std::memory_order_acquire)) return;
  errors::Result<bool> stepped = call->job->step();
  if (stepped && !*stepped) {
    executor::run_blocking([call = std::move(call)] { run_step(call); });
    return;
  }
  {
    std::lock_guard lock(call->mutex);
    if (!stepped) call->error = std::move(stepped.error());
    call->done = true;
  }
  count_completion();
}

int call_gc(lua_State* L) {
  auto* handle = static_cast<CallHandle*>(lua_touserdata(L, 1));
  (*handle)->abandoned.store(true, std::memory_order_release);
  handle->~CallHandle();
  return 0;
}

void push_call(lua_State* L, CallHandle call) {
  void* memory = lua_newuserdatauv(L, sizeof(CallHandle), 0);
  new (memory) CallHandle(std::move(call));
  if (luaL_newmetatable(L, kCallMetatable)) {
    lua_pushcfunction(L, call_gc);
    lua_setfield(L, -2, "__gc");
  }
  lua_setmetatable(L, -2);
}

constexpr int kPending = -1;
constexpr int kFailed = -2;

// kPending, kFailed with the error text pushed, or the number of results
// pushed.
int finish(lua_State* L, PendingCall& call) {
  {
    std::lock_guard lock(call.mutex);
    if (!call.done) return kPending;
  }
  errors::Result<int> pushed =
      call.error ? std::unexpected(std::move(*call.error)) : call.job->push_results(L);
  call.job.reset();
  if (pushed) return *pushed;
  const std::string text = pushed.error().to_string();
  lua_pushlstring(L, text.data(), text.size());
  return kFailed;
}

int continue_call(lua_State* L, int, lua_KContext) {
  int outcome = kPending;
  {
    auto* handle = static_cast<CallHandle*>(lua_touserdata(L, 1));
    outcome = finish(L, **handle);
  }
  if (outcome == kFailed) return lua_error(L);
  if (outcome == kPending) return lua_yieldk(L, 0, 0, continue_call);
  return outcome;
}

}  // namespace

std::uint64_t async_completions() {
  Completions& all = completions();
  std::lock_guard lock(all.mutex);
  return all.count;
}

bool wait_for_async_completion(std::uint64_t seen, std::chrono::milliseconds patience) {
  Completions& all = completions();
  std::unique_lock lock(all.mutex);
  return all.changed.wait_for(lock, patience, [&] { return all.count > seen; });
}

namespace detail {

bool begin_async_call(lua_State* L, errors::Result<std::unique_ptr<AsyncJob>>&& job) {
  if (!job) {
    const std::string text = job.error().to_string();
    lua_pushlstring(L, text.data(), text.size());
    return false;
  }
  lua_settop(L, 0);
  auto call = std::make_shared<PendingCall>();
  call->job = std::move(*job);
  push_call(L, call);
  if (lua_isyieldable(L)) executor::run_blocking([call] { run_step(call); });
  return true;
}

int wait_async_call(lua_State* L) { return lua_yieldk(L, 0, 0, continue_call); }

}  // namespace detail

}  // namespace lua_support
