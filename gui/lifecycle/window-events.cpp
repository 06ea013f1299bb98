/*
 * Runs Lua handlers for window events as coroutines and acts on what they decide. Each public task
 * packs its extra arguments into a closure and awaits `emit_for_window_pane`, whose result has
 * three states: none without a Lua context, false when the default is prevented or a handler
 * failed, true when it may go on. Window events and user variables end with a notification to the
 * window whatever the handlers did. The button click and the link read the result to choose
 * whether their default action runs.
 */
#include "gui/lifecycle/window-events.h"

#include <lua.hpp>

#include <fmt/format.h>

#include "config/state/handler-errors.h"
#include "gui/lifecycle/log-targets.h"
#include "gui/lua-gui/gui-win.h"
#include "gui/window-notif/term-window-notif.h"
#include "gui/window-ports/post-to-window.h"
#include "logging/log.h"
#include "lua-api/corvane/emit-event.h"
#include "lua-api/mux/mux-pane.h"
#include "lua-api/spawn-funcs/open-url.h"
#include "lua-support/lua-convert.h"
#include "lua-support/main-thread.h"

namespace gui::lifecycle {
namespace {

// One run of `name`'s handlers with the window's GuiWin and the pane's
// MuxPane, then what `more` pushes; a failing handler is told as
// "while processing {name} event: {error}" (handler-errors.h). None without a Lua
// context; otherwise whether the default action may go on (not after a
// failure).
executor::Task<std::optional<bool>> emit_for_window_pane(std::string name,
                                                         mux::WindowId mux_window_id,
                                                         mux::PaneId pane,
                                                         lua_support::EventArgs more) {
  // The context is returned out of the callback and kept in a local, because it is needed for the
  // emission awaited further down.
  auto lua = lua_support::with_lua_config_on_main_thread(
      [](lua_support::LuaContext context) { return context; });
  if (!lua) co_return std::nullopt;
  // Named locals: g++ 12 mishandles temporaries bound to coroutine parameters.
  lua_support::EventArgs args = [mux_window_id, pane, more](lua_State* L) {
    // A nil takes the place of a window or pane that cannot be pushed, so the count stays 2 and
    // what `more` pushes starts at the third argument. With two extra values the handler gets 4
    // arguments.
    if (!lua_gui::push_gui_win(L, mux_window_id)) lua_pushnil(L);
    if (!lua_api::push_mux_pane(L, pane)) lua_pushnil(L);
    return 2 + (more ? more(L) : 0);
  };
  // A copy is moved into the emission because `name` is still needed for the error message after
  // the await.
  std::string event = name;
  auto emitted = co_await lua_api::emit_event_task(lua, std::move(event), std::move(args));
  if (!emitted) {
    config::state::report_handler_error(
        fmt::format("while processing {} event: {}", name, emitted.error().to_string()));
    // False and not none: callers read none as consent to the default action, which must not
    // follow a failure.
    co_return false;
  }
  co_return *emitted;
}

// The explicit length keeps zero bytes inside the text. The returned 1 is the number of values
// pushed.
int push_text(lua_State* L, const std::string& text) {
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

}  // namespace

executor::Task<void> run_window_event(window::NativeWindow window, mux::WindowId mux_window_id,
                                      mux::PaneId pane, std::string name) {
  // An empty function adds no arguments, so these handlers get just the window and the pane.
  lua_support::EventArgs none;
  std::string event = name;
  const auto ran =
      co_await emit_for_window_pane(std::move(event), mux_window_id, pane, std::move(none));
  // `has_value` is true after a failed or preventing handler too; only a lacking Lua context makes
  // it false.
  window.notify(window_notif::TermWindowNotif{
      window_notif::TermWindowNotif::FinishWindowEvent{std::move(name), ran.has_value()}});
}

executor::Task<void> run_user_var_changed(window::NativeWindow window, mux::WindowId mux_window_id,
                                          mux::PaneId pane, std::string name, std::string value,
                                          window_notif::TermWindowNotif after) {
  lua_support::EventArgs more = [name, value](lua_State* L) {
    return push_text(L, name) + push_text(L, value);
  };
  std::string event = "user-var-changed";
  // The result is dropped because no handler can prevent `after`, which is posted without a Lua
  // context as well.
  co_await emit_for_window_pane(std::move(event), mux_window_id, pane, std::move(more));
  window.notify(std::move(after));
}

executor::Task<void> run_new_tab_button_click(window::NativeWindow window, mux::WindowId mux_window_id,
                                              mux::PaneId pane, std::string button,
                                              std::optional<config::KeyAssignment> default_action) {
  // The closure holds its own copy of the action, as the original is moved into the posted closure
  // once the handlers are done.
  lua_support::EventArgs more = [button, default_action](lua_State* L) {
    push_text(L, button);
    // Nil covers both a missing action and one that does not convert, so the handler can count on
    // two extra arguments.
    if (!default_action || !lua_support::dynamic_to_lua_value(L, default_action->to_dynamic())) {
      lua_pushnil(L);
    }
    return 2;
  };
  std::string event = "new-tab-button-click";
  const auto ran =
      co_await emit_for_window_pane(std::move(event), mux_window_id, pane, std::move(more));
  // `value_or(true)` turns a lacking Lua context into consent, while false from a handler or a
  // failure ends the task here.
  if (!ran.value_or(true) || !default_action) co_return;
  // The task has only a window handle, so the action travels in a closure that gets the performer
  // as its argument. It owns the action because this coroutine's locals may be gone when it runs.
  window_ports::post_to_window(
      window, [pane, action = std::move(*default_action)](window_ports::AssignmentPerformer& w) {
        w.perform_assignment_for_pane(pane, action);
      });
}

executor::Task<void> run_open_uri(mux::WindowId mux_window_id, mux::PaneId pane, std::string uri) {
  lua_support::EventArgs more = [uri](lua_State* L) { return push_text(L, uri); };
  std::string event = "open-uri";
  const auto ran =
      co_await emit_for_window_pane(std::move(event), mux_window_id, pane, std::move(more));
  if (!ran.value_or(true)) co_return;
  // Logged before the next step, which moves `uri` away.
  logging::info(kWindowLogTarget, "clicking {}", uri);
  lua_api::spawn_funcs::open_url(std::move(uri));
}

}  // namespace gui::lifecycle
