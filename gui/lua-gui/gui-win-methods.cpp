// The GuiWin method table and its immediate methods.

#include <lua.hpp>

#include "config/actions/clipboard-args.h"
#include "gui/lua-gui/gui-win.h"
#include "gui/lua-gui/gui-win-object.h"
#include "gui/lua-gui/toast.h"
#include "gui/window-notif/term-window-notif.h"
#include "gui/window-ports/post-to-window.h"
#include "lua-api/mux/lua-values.h"
#include "lua-api/mux/mux-tab.h"
#include "lua-api/mux/mux-window.h"
#include "lua-support/lua-convert.h"
#include "mux/pane/unknown-ids.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "window/common/connection.h"

namespace gui::lua_gui {
namespace {

using lua_api::MethodCall;
using window_notif::TermWindowNotif;

errors::Result<int> pushed_one(errors::Result<void> pushed) {
  if (!pushed) return std::unexpected(std::move(pushed.error()));
  return 1;
}

errors::Result<int> window_id(const MethodCall& call) {
  return pushed_one(lua_api::push_unsigned(call.L, call.id));
}

errors::Result<int> mux_window(const MethodCall& call) {
  return pushed_one(lua_api::push_mux_window(call.L, call.id));
}

errors::Result<int> active_tab(const MethodCall& call) {
  auto mux = mux::Mux::try_get();
  if (!mux) return errors::fail("cannot get Mux!?");
  auto window = mux->get_window(call.id);
  if (!window) return mux::no_such_window(call.id);
  auto tab = (*window)->get_active();
  window.reset();
  if (!tab) {
    lua_pushnil(call.L);
    return 1;
  }
  return pushed_one(lua_api::push_mux_tab(call.L, tab->tab_id()));
}

template <class Op>
errors::Result<int> on_native(const MethodCall& call, Op op) {
  if (auto native = lua_gui::gui_window_for(call.id)) op(*native);
  return 0;
}

errors::Result<int> set_inner_size(const MethodCall& call) {
  auto width = call.unsigned_integer(2);
  if (!width) return std::unexpected(width.error());
  auto height = call.unsigned_integer(3);
  if (!height) return std::unexpected(height.error());
  return on_native(call, [&](const window::NativeWindow& w) {
    w.notify(TermWindowNotif{TermWindowNotif::SetInnerSize{*width, *height}});
  });
}

errors::Result<int> set_position(const MethodCall& call) {
  auto x = call.signed_integer(2);
  if (!x) return std::unexpected(x.error());
  auto y = call.signed_integer(3);
  if (!y) return std::unexpected(y.error());
  return on_native(call, [&](const window::NativeWindow& w) {
    w.set_window_position(window::ScreenPoint{*x, *y});
  });
}

errors::Result<int> maximize(const MethodCall& call) {
  return on_native(call, [](const window::NativeWindow& w) { w.maximize(); });
}
errors::Result<int> restore(const MethodCall& call) {
  return on_native(call, [](const window::NativeWindow& w) { w.restore(); });
}
errors::Result<int> toggle_fullscreen(const MethodCall& call) {
  return on_native(call, [](const window::NativeWindow& w) { w.toggle_fullscreen(); });
}
errors::Result<int> focus(const MethodCall& call) {
  return on_native(call, [](const window::NativeWindow& w) { w.focus(); });
}

errors::Result<int> toast_notification(const MethodCall& call) {
  ToastNotification toast;
  auto title = call.text(2);
  if (!title) return std::unexpected(title.error());
  auto message = call.text(3);
  if (!message) return std::unexpected(message.error());
  toast.title = std::move(*title);
  toast.message = std::move(*message);
  if (!lua_isnoneornil(call.L, 4)) {
    auto url = call.text(4);
    if (!url) return std::unexpected(url.error());
    toast.url = std::move(*url);
  }
  auto timeout = call.optional_unsigned_integer(5);
  if (!timeout) return std::unexpected(timeout.error());
  if (*timeout) toast.timeout = timeout_from_milliseconds(**timeout);
  show_toast(std::move(toast));
  return 0;
}

errors::Result<int> get_appearance(const MethodCall& call) {
  auto connection = window::Connection::get();
  const window::Appearance appearance =
      connection ? connection->get_appearance() : window::Appearance::Light;
  return pushed_one(lua_api::push_text(call.L, window::appearance_name(appearance)));
}

template <class Notif>
errors::Result<int> set_status(const MethodCall& call) {
  auto text = call.text(2);
  if (!text) return std::unexpected(text.error());
  return on_native(call, [&](const window::NativeWindow& w) {
    w.notify(TermWindowNotif{Notif{std::move(*text)}});
  });
}

errors::Result<int> active_workspace(const MethodCall& call) {
  auto mux = mux::Mux::try_get();
  if (!mux) return errors::fail("no mux?");
  return pushed_one(lua_api::push_text(call.L, mux->active_workspace()));
}

errors::Result<int> copy_to_clipboard(const MethodCall& call) {
  auto text = call.text(2);
  if (!text) return std::unexpected(text.error());
  auto destination = config::ClipboardCopyDestination::ClipboardAndPrimarySelection;
  if (!lua_isnoneornil(call.L, 3)) {
    auto given = lua_support::from_lua_via_dynamic<config::ClipboardCopyDestination>(
        call.L, 3, "config::keyassignment::ClipboardCopyDestination");
    if (!given) return std::unexpected(call.argument_error(3, given.error()));
    destination = *given;
  }
  return on_native(call, [&](const window::NativeWindow& w) {
    window_ports::post_to_window(
        w, [destination, text = std::move(*text)](window_ports::ClipboardWriter& window) mutable {
          window.copy_to_clipboard(destination, std::move(text));
        });
  });
}

// Immediate: a value that does not convert fails here and nothing is sent;
// overrides that do not apply are the window's to log.
errors::Result<int> set_config_overrides(const MethodCall& call) {
  auto overrides = lua_support::lua_value_to_dynamic(call.L, 2);
  if (!overrides) return std::unexpected(call.argument_error(2, overrides.error()));
  return on_native(call, [&](const window::NativeWindow& w) {
    window_ports::post_to_window(
        w, [overrides = std::move(*overrides)](window_ports::ConfigOverrides& window) mutable {
          window.set_config_overrides(std::move(overrides));
        });
  });
}

// Immediate methods first as a script reads them; the awaited ones carry
// their own Lua functions.
constexpr lua_api::IdMethod kMethods[] = {
    {"window_id", window_id},
    {"mux_window", mux_window},
    {"active_tab", active_tab},
    {"set_inner_size", set_inner_size},
    {"set_position", set_position},
    {"maximize", maximize},
    {"restore", restore},
    {"toggle_fullscreen", toggle_fullscreen},
    {"focus", focus},
    {"toast_notification", toast_notification},
    {"get_appearance", get_appearance},
    {"set_right_status", set_status<TermWindowNotif::SetRightStatus>},
    {"set_left_status", set_status<TermWindowNotif::SetLeftStatus>},
    {"get_dimensions", nullptr, gui_win_get_dimensions},
    {"get_selection_text_for_pane", nullptr, gui_win_get_selection_text_for_pane},
    {"current_event", nullptr, gui_win_current_event},
    {"perform_action", nullptr, gui_win_perform_action},
    {"effective_config", nullptr, gui_win_effective_config},
    {"get_config_overrides", nullptr, gui_win_get_config_overrides},
    {"set_config_overrides", set_config_overrides},
    {"is_focused", nullptr, gui_win_is_focused},
    {"leader_is_active", nullptr, gui_win_leader_is_active},
    {"composition_status", nullptr, gui_win_composition_status},
    {"active_key_table", nullptr, gui_win_active_key_table},
    {"keyboard_modifiers", nullptr, gui_win_keyboard_modifiers},
    {"active_pane", nullptr, gui_win_active_pane},
    {"active_workspace", active_workspace},
    {"copy_to_clipboard", copy_to_clipboard},
    {"get_selection_escapes_for_pane", nullptr, gui_win_get_selection_escapes_for_pane},
};

}  // namespace

const lua_api::IdObjectKind kGuiWinKind{"GuiWin", "gui::guiwin::GuiWin", "mux_window_id",
                                        kMethods};

}  // namespace gui::lua_gui
