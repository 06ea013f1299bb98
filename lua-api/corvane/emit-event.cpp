// Resuming an emission each time the wait of its handler completes.

#include "lua-api/corvane/emit-event.h"

#include <utility>

#include "executor/promise/promise.h"
#include "lua-support/async-function.h"

namespace lua_api {

executor::Task<errors::Result<bool>> emit_event_task(lua_support::LuaContext context,
                                                     std::string name,
                                                     lua_support::EventArgs args) {
  auto emission = lua_support::emit_event(context, name, std::move(args));
  for (;;) {
    if (auto outcome = emission.resume()) co_return std::move(*outcome);
    auto wait = lua_support::take_pending_wait(context->get());
    // A handler that yields for nothing could never be resumed at the
    // right time; it fails as such a yield outside a coroutine does.
    if (!wait) co_return errors::fail("attempt to yield from outside a coroutine");
    executor::Promise<bool> completed;
    auto future = completed.get_future();
    wait->on_complete([completed]() mutable { completed.result(true); });
    co_await future;
  }
}

}  // namespace lua_api
