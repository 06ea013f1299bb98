#include "gui/lifecycle/window-events.h"

#include <lua.hpp>

#include <fmt/format.h>

#include "gui/lifecycle/gui-win.h"
#include "gui/term-window/log-targets.h"
#include "gui/term-window/term-window-notif.h"
#include "gui/term-window/term-window.h"
#include "logging/log.h"
#include "lua-api/corvane/emit-event.h"
#include "lua-api/mux/mux-pane.h"
#include "lua-api/spawn-funcs/open-url.h"
#include "lua-support/lua-convert.h"
#include "lua-support/main-thread.h"

namespace gui::lifecycle {
namespace {

constexpr std::string_view kMouseEventLogTarget = "tondrel_tty_gui::termwindow::mouseevent";

auto main_thread_lua() {
  return lua_support::with_lua_config_on_main_thread(
      [](lua_support::LuaContext context) { return context; });
}

}  // namespace

executor::Task<void> run_window_event(window::NativeWindow window, mux::WindowId mux_window_id,
                                      mux::PaneId pane, std::string name) {
  auto lua = main_thread_lua();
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
  auto lua = main_thread_lua();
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

executor::Task<void> run_new_tab_button_click(window::NativeWindow window, mux::WindowId mux_window_id,
                                              mux::PaneId pane, std::string button,
                                              std::optional<config::KeyAssignment> default_action) {
  bool run_default = true;
  if (auto lua = main_thread_lua()) {
    lua_support::EventArgs args = [mux_window_id, pane, button, default_action](lua_State* L) {
      if (!push_gui_win(L, mux_window_id)) lua_pushnil(L);
      if (!lua_api::push_mux_pane(L, pane)) lua_pushnil(L);
      lua_pushlstring(L, button.data(), button.size());
      if (!default_action || !lua_support::dynamic_to_lua_value(L, default_action->to_dynamic())) {
        lua_pushnil(L);
      }
      return 4;
    };
    std::string event = "new-tab-button-click";
    auto emitted = co_await lua_api::emit_event_task(lua, std::move(event), std::move(args));
    if (!emitted) {
      logging::error(kMouseEventLogTarget, "while processing new-tab-button-click event: {}",
                     emitted.error().to_string());
    }
    run_default = emitted && *emitted;
  }
  if (!run_default || !default_action) co_return;
  window.notify(term_window::TermWindowNotif{term_window::TermWindowNotif::Apply{
      [pane, action = std::move(*default_action)](term_window::TermWindow& w) {
        w.perform_assignment_for_pane(pane, action);
      }}});
}

executor::Task<void> run_open_uri(mux::WindowId mux_window_id, mux::PaneId pane, std::string uri) {
  bool open = true;
  if (auto lua = main_thread_lua()) {
    lua_support::EventArgs args = [mux_window_id, pane, uri](lua_State* L) {
      if (!push_gui_win(L, mux_window_id)) lua_pushnil(L);
      if (!lua_api::push_mux_pane(L, pane)) lua_pushnil(L);
      lua_pushlstring(L, uri.data(), uri.size());
      return 3;
    };
    std::string event = "open-uri";
    auto emitted = co_await lua_api::emit_event_task(lua, std::move(event), std::move(args));
    if (!emitted) {
      logging::error(term_window::kTermWindowLogTarget, "while processing open-uri event: {}",
                     emitted.error().to_string());
    }
    open = emitted && *emitted;
  }
  if (!open) co_return;
  logging::info(term_window::kTermWindowLogTarget, "clicking {}", uri);
  lua_api::spawn_funcs::open_url(std::move(uri));
}

}  // namespace gui::lifecycle
