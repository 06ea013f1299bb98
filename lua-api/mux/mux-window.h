#pragma once

// MuxWindow: the Lua handle of a multiplexer window, by id. Its methods read
// and change the window's title and workspace, list its tabs, find its
// active tab and pane, spawn a tab into it (`spawn_tab`, suspending the
// caller) and find the GUI window that shows it (`gui_window`, through
// `corvane.gui.gui_window_for_mux_window`, so only the GUI answers).
//
//   push_mux_window(L, window_id);   // declared in object-links.h too

#include "errors/error.h"
#include "lua-api/mux/id-object.h"
#include "mux/pane/pane-types.h"

namespace lua_api {

extern const IdObjectKind kMuxWindowKind;

errors::Result<void> push_mux_window(lua_State* L, mux::WindowId id);
errors::Result<mux::WindowId> mux_window_at(lua_State* L, int position);

}  // namespace lua_api
