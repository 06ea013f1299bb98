#pragma once

// Named events of one Lua context. Handlers are kept in the registry under
// "corvane-event-<name>" in registration order. An emission runs them one
// after the other, each in a coroutine of its own; a handler may wait (yield)
// and the emission waits with it. A handler that returns exactly false stops
// the emission and prevents the default action.
//
//   auto emission = lua_support::emit_event(context, "update-status", args);
//   while (auto step = emission.resume(), !step) { ...wait for what it waits on... }
//
// The Lua functions `on` and `emit` of the corvane module are built on this.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_support {

// Pushes the arguments of one handler call onto the given stack; returns
// their number. Called afresh for every handler.
using EventArgs = std::function<int(lua_State* L)>;

// Appends the function at `handler_index` to the handlers of `name`. Fails
// with "registry key for corvane-event-{name} has invalid type" when that
// registry value is neither nil nor a table.
errors::Result<void> register_event_handler(lua_State* L, std::string_view name, int handler_index);

// Registers the function at `handler_index` as the only handler of a new
// event "user-defined-<n>" and returns that name.
errors::Result<std::string> register_user_callback(lua_State* L, int handler_index);

// Whether an emission has started in this context.
bool is_event_emission(lua_State* L);

// One emission in progress. It keeps the context alive until it is dropped.
class EventEmission {
 public:
  EventEmission(EventEmission&& other) noexcept;
  EventEmission& operator=(EventEmission&&) = delete;
  ~EventEmission();

  // Runs handlers until the emission ends or a handler waits. Nothing while
  // waiting (call again once the awaited operation can go on); then true when
  // the default action may proceed, false when a handler prevented it, or the
  // error of a handler.
  std::optional<errors::Result<bool>> resume();

 private:
  friend EventEmission emit_event(LuaContext context, std::string_view name, EventArgs args);
  EventEmission(LuaContext context, int state_ref, EventArgs args);

  LuaContext context_;
  int state_ref_;
  EventArgs args_;
  std::optional<errors::Result<bool>> outcome_;
};

// Starts an emission of `name`; it marks the context as emitting at once and
// runs handlers on the first resume.
EventEmission emit_event(LuaContext context, std::string_view name, EventArgs args);

// The first handler of `name`, called synchronously (it cannot wait); pushes
// its first result, or nil when the event has no handler.
errors::Result<void> call_event_callback(lua_State* L, std::string_view name,
                                         const EventArgs& args);

// Sets `on` and `emit` in the table at `module_index`.
void set_event_functions(lua_State* L, int module_index);

}  // namespace lua_support
