/*
 * Delivers an overlay's outcome to Lua as an event. emit_action_callback spawns a detached task,
 * which fetches the configuration's context, pushes the window, the pane and the values as
 * arguments, and awaits the handler. Nothing comes back to the caller; a failure ends in
 * report_handler_error.
 */
#include "gui/overlay/action-callback.h"

#include <fmt/format.h>

#include "config/state/handler-errors.h"
#include "executor/schedule/spawn.h"
#include "gui/lua-gui/gui-win.h"
#include "lua-api/corvane/emit-event.h"
#include "lua-api/mux/mux-pane.h"
#include "lua-support/main-thread.h"

namespace gui::overlay {

namespace {

executor::Task<void> deliver(ActionCallbackRequest request) {
  lua_support::LuaContext lua = lua_support::with_lua_config_on_main_thread(
      [](lua_support::LuaContext context) { return context; });
  if (!lua) co_return;
  // The window goes to Lua as the GUI window, so that the callback can act
  // on it (perform_action, the selection) as any window event handler can.
  auto args = [request](lua_State* L) -> int {
    // Counts what really reached the stack, because the return value tells Lua how many arguments
    // there are: window, pane and two values give 4.
    int pushed = 0;
    if (lua_gui::push_gui_win(L, request.window_id)) ++pushed;
    if (lua_api::push_mux_pane(L, request.pane_id)) ++pushed;
    for (const auto& value : request.values) {
      if (value) {
        lua_pushlstring(L, value->data(), value->size());
      } else {
        // An absent value still takes its place, so the values after it keep their positions.
        lua_pushnil(L);
      }
      ++pushed;
    }
    return pushed;
  };
  auto emitted = co_await lua_api::emit_event_task(lua, request.event_name, std::move(args));
  if (!emitted) {
    config::state::report_handler_error(fmt::format(
        "while processing {} event: {}", request.event_name, emitted.error().to_string()));
  }
}

}  // namespace

void emit_action_callback(ActionCallbackRequest request) {
  executor::spawn(deliver(std::move(request))).detach();
}

std::optional<std::string> callback_event_name(const config::KeyAssignment& action) {
  // The kind is checked first because the result of get is dereferenced without a test.
  if (action.kind() != config::KeyAssignment::Kind::EmitEvent) return std::nullopt;
  return *action.get<std::string>();
}

}  // namespace gui::overlay
