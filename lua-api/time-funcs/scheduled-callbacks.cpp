// Pending, armed and fired callbacks of call_after.

#include "lua-api/time-funcs/scheduled-callbacks.h"

#include <lua.hpp>

#include <chrono>
#include <cmath>
#include <mutex>
#include <new>
#include <optional>
#include <string>

#include "config/state/config-state.h"
#include "executor/promise/promise.h"
#include "executor/schedule/schedulers.h"
#include "executor/schedule/spawn.h"
#include "lua-api/corvane/emit-event.h"
#include "lua-api/time-funcs/sleep-timer.h"
#include "lua-support/events.h"
#include "lua-support/lua-error.h"
#include "lua-support/lua-function.h"
#include "lua-support/main-thread.h"

namespace lua_api::time_funcs {
namespace {

// Carries a Lua function from call_after to its single run. The function is registered under an
// event name, and a ScheduledEvent with that name and the delay goes either straight into a
// waiting task or first into a list in the Lua registry. arm_pending_callbacks turns that list
// into tasks; each waits on the sleep timer, compares configuration generations and then emits the
// event. register_scheduled_callbacks has to run first in a Lua state, because call_after fails
// when the registry value is not a table.
constexpr std::string_view kPendingKey = "corvane-scheduled-events";
constexpr const char* kScheduledEventType = "ScheduledEvent";

// Holds the event's name, not the function, so a copy stays usable in a task after the userdata it
// came from is collected.
struct ScheduledEvent {
  std::string event_name;
  double delay_seconds = 0;
};

// Ends only the C++ object, whose string may own heap memory; the block itself belongs to Lua.
int scheduled_event_gc(lua_State* L) {
  static_cast<ScheduledEvent*>(luaL_checkudata(L, 1, kScheduledEventType))->~ScheduledEvent();
  return 0;
}

void push_scheduled_event(lua_State* L, ScheduledEvent event) {
  void* memory = lua_newuserdatauv(L, sizeof(ScheduledEvent), 0);
  new (memory) ScheduledEvent(std::move(event));
  // The metatable is pushed whether or not it is new, so its fields are set only on the first call
  // in a state. It is attached after the object is constructed, so __gc never meets raw memory.
  if (luaL_newmetatable(L, kScheduledEventType)) {
    lua_pushcfunction(L, scheduled_event_gc);
    lua_setfield(L, -2, "__gc");
    // Nothing of it is Lua's to see.
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
  }
  lua_setmetatable(L, -2);
}

// The delay as a wait: not a number or below zero as none, beyond what the
// clock holds as never.
SleepClock::time_point due_after(double seconds) {
  const auto now = SleepClock::now();
  if (!(seconds > 0)) return now;
  // Compared as doubles before the cast, because a double beyond the range of the clock's integer
  // ticks has no defined conversion. Infinity ends here too.
  const double limit = std::chrono::duration<double>(SleepClock::time_point::max() - now).count();
  if (seconds >= limit) return SleepClock::time_point::max();
  return now + std::chrono::duration_cast<SleepClock::duration>(
                   std::chrono::duration<double>(seconds));
}

// Both parameters are taken by value: they live in the coroutine's frame across the waits, after
// the caller has returned.
executor::Task<void> run_scheduled_callback(ScheduledEvent event, std::uint64_t generation) {
  lua_support::LuaContext lua =
      lua_support::with_lua_config_on_main_thread([](lua_support::LuaContext c) { return c; });
  if (!lua) co_return;
  auto wait = std::make_shared<lua_support::AsyncWait>();
  complete_at(due_after(event.delay_seconds), wait);
  executor::Promise<bool> due;
  auto future = due.get_future();
  // Links the timer to the coroutine: the callback only resolves the promise and leaves the Lua
  // work to the code after co_await.
  wait->on_complete([due]() mutable { due.result(true); });
  (void)co_await future;
  // A reload does not cancel the timer entry, so an outdated callback still waits out its delay
  // and is dropped only here.
  if (config::state::current_config().generation != generation) co_return;
  // Its outcome, a failure included, is nobody's to report.
  (void)co_await lua_api::emit_event_task(lua, event.event_name, [](lua_State*) { return 0; });
}

void arm_scheduled_callback(ScheduledEvent event, std::uint64_t generation) {
  executor::spawn_into_main_thread(run_scheduled_callback(std::move(event), generation)).detach();
}

executor::Task<void> arm_on_main_thread() {
  // The lambda captures nothing, and must not: the closure is a temporary, and captures would
  // dangle once the coroutine outlives it.
  executor::spawn_into_main_thread([]() -> executor::Task<void> {
    lua_support::LuaContext lua =
        lua_support::with_lua_config_on_main_thread([](lua_support::LuaContext c) { return c; });
    if (lua) (void)arm_pending_callbacks(lua->get());
    co_return;
  }())
      .detach();
  co_return;
}

// Without schedulers no task could run, so the callbacks simply stay in the pending list.
bool rearm_after_reload() {
  if (executor::is_scheduler_configured()) executor::spawn(arm_on_main_thread()).detach();
  return true;
}

struct ReloadSlot {
  std::mutex mutex;
  std::optional<config::state::ReloadSubscription> subscription;
};

ReloadSlot& reload_slot() {
  // Never deleted, so the subscription is not destroyed among the other statics at exit.
  static ReloadSlot* slot = new ReloadSlot();
  return *slot;
}

}  // namespace

errors::Result<void> register_scheduled_callbacks(lua_State* L) {
  {
    ReloadSlot& slot = reload_slot();
    // The lock covers the test and the emplace together, so two states set up at once cannot both
    // subscribe.
    std::lock_guard lock(slot.mutex);
    if (!slot.subscription) {
      slot.subscription.emplace(config::state::add_config_reload_subscriber(rearm_after_reload));
    }
  }
  if (auto room = lua_support::ensure_stack(L, 1); !room) return room;
  // A second call on the same state replaces the list, and entries not yet armed are lost.
  lua_newtable(L);
  lua_support::set_registry_value(L, kPendingKey);
  return {};
}

errors::Result<int> call_after(lua_State* L) {
  int is_number = 0;
  const double seconds = lua_tonumberx(L, 1, &is_number);
  if (!is_number) {
    return std::unexpected(lua_support::bad_argument(
        1, lua_support::conversion_error(lua_support::kind_name(L, 1), "f64",
                                         "expected number or string coercible to number")));
  }
  if (lua_type(L, 2) != LUA_TFUNCTION) {
    return std::unexpected(lua_support::bad_argument(
        2, lua_support::conversion_error(lua_support::kind_name(L, 2), "function")));
  }
  // Four slots cover the deepest point, inside push_scheduled_event: the list, the userdata, its
  // metatable and one field value.
  if (auto room = lua_support::ensure_stack(L, 4); !room) return std::unexpected(room.error());
  auto name = lua_support::register_user_callback(L, 2);
  if (!name) return std::unexpected(name.error());
  ScheduledEvent event{std::move(*name), seconds};
  if (lua_support::is_event_emission(L)) {
    arm_scheduled_callback(std::move(event), config::state::current_config().generation);
    return 0;
  }
  lua_support::push_registry_value(L, kPendingKey);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return errors::fail("the registry value corvane-scheduled-events is not a table");
  }
  push_scheduled_event(L, std::move(event));
  // With the userdata on top, the list is at -2. Two entries give length 2, so the new one is
  // stored at 3, which keeps the list free of gaps for the loop in arm_pending_callbacks.
  lua_rawseti(L, -2, static_cast<lua_Integer>(lua_rawlen(L, -2) + 1));
  lua_pop(L, 1);
  return 0;
}

// Works in three steps: copy all entries, replace the list, then arm the copies. A foreign entry
// ends the call in the first step, with nothing armed and the list unchanged.
errors::Result<void> arm_pending_callbacks(lua_State* L) {
  lua_support::StackGuard guard(L);
  if (auto room = lua_support::ensure_stack(L, 3); !room) return room;
  lua_support::push_registry_value(L, kPendingKey);
  if (!lua_istable(L, -1)) return errors::fail("the pending callbacks are not a table");
  std::vector<ScheduledEvent> pending;
  for (lua_Integer i = 1;; ++i) {
    if (lua_rawgeti(L, -1, i) == LUA_TNIL) break;
    auto* event = static_cast<ScheduledEvent*>(luaL_testudata(L, -1, kScheduledEventType));
    if (!event) return errors::fail("a pending callback is not a ScheduledEvent");
    pending.push_back(*event);
    lua_pop(L, 1);
  }
  lua_newtable(L);
  lua_support::set_registry_value(L, kPendingKey);
  const std::uint64_t generation = config::state::current_config().generation;
  for (ScheduledEvent& event : pending) arm_scheduled_callback(std::move(event), generation);
  return {};
}

}  // namespace lua_api::time_funcs
