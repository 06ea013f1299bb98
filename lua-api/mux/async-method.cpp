// Suspending a Lua coroutine on a task of the executor.

#include "lua-api/mux/async-method.h"

#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "executor/schedule/spawn.h"

namespace lua_api {
namespace {

// What one call's task leaves behind. The call's finish step owns it, so a
// call dropped before its task ends takes the handle, and the task, with it.
struct TaskOutcome {
  std::optional<errors::Result<LuaResults>> result;
  std::optional<executor::JoinHandle<void>> handle;
};

executor::Task<void> complete_when_done(AsyncWork work, std::weak_ptr<TaskOutcome> outcome,
                                        std::shared_ptr<lua_support::AsyncWait> wait) {
  errors::Result<LuaResults> result = errors::fail("the task ended without a result");
  try {
    result = co_await std::move(work);
  } catch (const std::exception& e) {
    result = errors::fail(e.what());
  }
  if (auto alive = outcome.lock()) alive->result = std::move(result);
  wait->complete();
}

}  // namespace

namespace detail {

errors::Result<lua_support::AsyncCall> start_task_call(lua_State* L,
                                                       errors::Result<AsyncWork> work) {
  if (!work) return std::unexpected(work.error());
  if (auto may_wait = lua_support::check_may_wait(L); !may_wait) {
    return std::unexpected(may_wait.error());
  }
  auto wait = std::make_shared<lua_support::AsyncWait>();
  auto outcome = std::make_shared<TaskOutcome>();
  outcome->handle.emplace(executor::spawn(complete_when_done(std::move(*work), outcome, wait)));
  return lua_support::AsyncCall{
      wait, [outcome](lua_State* L) -> errors::Result<int> {
        // The task is past its work; let its last step end on its own.
        if (outcome->handle) std::move(*outcome->handle).detach();
        outcome->handle.reset();
        if (!outcome->result) return errors::fail("the task ended without a result");
        errors::Result<LuaResults>& result = *outcome->result;
        if (!result) return std::unexpected(result.error());
        return (*result)(L);
      }};
}

}  // namespace detail
}  // namespace lua_api
