#pragma once

// The functions of `corvane.gui`, set into the sub-table on top of the
// stack: gui_window_for_mux_window (suspends while the front end reconciles
// the active workspace), gui_windows, get_appearance, screens, the default
// key bindings (default_keys, default_key_tables) and the graphics adapters
// (enumerate_gpus).
// register_gui_module (gui-win.h) adds them to every Lua context.

#include "lua-support/lua-state.h"

namespace gui::lua_gui {

void set_gui_module_functions(lua_State* L);

}  // namespace gui::lua_gui
