#pragma once

// The asynchronous methods of MuxPane that make panes and tabs: `split`
// (a new pane beside this one, returned as a MuxPane), `move_to_new_tab`
// and `move_to_new_window` (this pane alone in a new tab of its window or
// of a new window; both return the MuxTab and the MuxWindow). They suspend
// the calling coroutine while the multiplexer works, so they can be called
// from event handlers and callbacks only. Failures of the multiplexer reach
// Lua in the detailed form (detailed-error.h).
//
// These are raw Lua functions for the MuxPane method table: they check
// `self` themselves, since a coroutine cannot be suspended from inside the
// table's method dispatch.

#include <lua.hpp>

namespace lua_api {

int mux_pane_split(lua_State* L);
int mux_pane_move_to_new_tab(lua_State* L);
int mux_pane_move_to_new_window(lua_State* L);

}  // namespace lua_api
