#include "gui/lifecycle/window-events.h"

#include <lua.hpp>

#include <fmt/format.h>

#include "gui/lifecycle/gui-win.h"
#include "gui/term-window/log-targets.h"
#include "gui/term-window/term-window-notif.h"
#include "logging/log.h"
#include "lua-api/corvane/emit-event.h"
#include "lua-api/mux/mux-pane.h"
#include "lua-support/main-thread.h"

namespace gui::lifecycle {

executor::Task<void> run_window_event(window::NativeWindow window, mux::WindowId mux_window_id,
                                      mux::PaneId pane, std::string name) {
  auto lua = lua_support::with_lua_config_on_main_thread(
      [](lua_support::LuaContext context) { return context; });
  bool run_queued = false;
  if (lua) {
    // Named locals: g++ 12 mishandles temporaries bound to coroutine parameters.
    lua_support::EventArgs args = [mux_window_id, pane](lua_State* L) {
      if (!push_gui_win(L, mux_window_id)) lua_pushnil(L);
      if (!lua_api::push_mux_pane(L, pane)) lua_pushnil(L);
      return 2;
    };
    std::string event = name;
    auto emitted = co_await lua_api::emit_event_task(lua, std::move(event), std::move(args));
    if (!emitted) {
      logging::error(term_window::kTermWindowLogTarget, "while processing {} event: {}", name,
                     emitted.error().to_string());
    }
    run_queued = true;
    lua.reset();
  }
  window.notify(term_window::TermWindowNotif{
      term_window::TermWindowNotif::FinishWindowEvent{std::move(name), run_queued}});
}

executor::Task<void> run_user_var_changed(window::NativeWindow window, mux::WindowId mux_window_id,
                                          mux::PaneId pane, std::string name, std::string value,
                                          term_window::TermWindowNotif after) {
  auto lua = lua_support::with_lua_config_on_main_thread(
      [](lua_support::LuaContext context) { return context; });
  if (lua) {
    lua_support::EventArgs args = [mux_window_id, pane, name, value](lua_State* L) {
      if (!push_gui_win(L, mux_window_id)) lua_pushnil(L);
      if (!lua_api::push_mux_pane(L, pane)) lua_pushnil(L);
      lua_pushlstring(L, name.data(), name.size());
      lua_pushlstring(L, value.data(), value.size());
      return 4;
    };
    std::string event = "user-var-changed";
    auto emitted = co_await lua_api::emit_event_task(lua, std::move(event), std::move(args));
    if (!emitted) {
      logging::error(term_window::kTermWindowLogTarget, "while processing user-var-changed event: {}",
                     emitted.error().to_string());
    }
    lua.reset();
  }
  window.notify(std::move(after));
}

}  // namespace gui::lifecycle
