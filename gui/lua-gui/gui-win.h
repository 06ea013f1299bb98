#pragma once

// The GUI thread's table of open windows and the Lua object of one of them,
// `GuiWin` (its methods: gui/lua-gui/gui-win-object.h), by the id of the
// multiplexer window it shows. The window handle is looked up in the table
// when a method needs it, so a GuiWin kept after its window closed changes
// nothing. `corvane.gui` (gui/lua-gui/gui-module.h) lists the open windows.
//
//   remember_gui_window(mux_window_id, native);   // the window, while it lives
//   push_gui_win(L, mux_window_id);               // an event handler's first argument

#include <optional>
#include <vector>

#include "errors/error.h"
#include "lua-support/lua-state.h"
#include "mux/pane/pane-types.h"
#include "window/common/native-window.h"

namespace gui::lua_gui {

// The GUI thread's open windows, in the order they opened. A window that
// shows another multiplexer window is remembered again under its new id.
void remember_gui_window(mux::WindowId mux_window_id, const window::NativeWindow& window);
void forget_gui_window(const window::NativeWindow& window);
std::optional<window::NativeWindow> gui_window_for(mux::WindowId mux_window_id);
std::vector<mux::WindowId> open_gui_windows();

errors::Result<void> push_gui_win(lua_State* L, mux::WindowId mux_window_id);
// The multiplexer window id of the GuiWin at `position`.
errors::Result<mux::WindowId> gui_win_at(lua_State* L, int position);

// Adds `corvane.gui` to every Lua context made from now on; once per
// process.
void register_gui_module();

}  // namespace gui::lua_gui
