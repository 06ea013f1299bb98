#pragma once

// GuiWin, the Lua object of one GUI window, by the id of the multiplexer
// window it shows. Immediate methods act during the call (window-layer
// operations, status texts, size requests, toasts, the clipboard, the
// multiplexer's facts); awaited ones (gui-win-requests.cpp) ask the window
// on its own turn and suspend the caller until it answers. The window is
// found by id in the GUI thread's table of open windows at every call: a
// GuiWin kept after its window closed still names itself, its immediate
// methods change nothing, and its awaited ones fail with "receiving from an
// empty and closed channel".

#include "lua-api/mux/id-object.h"
#include "lua-support/lua-state.h"

namespace gui::lua_gui {

extern const lua_api::IdObjectKind kGuiWinKind;

// The awaited methods, as Lua functions of their own (they suspend).
int gui_win_get_dimensions(lua_State* L);
int gui_win_get_selection_text_for_pane(lua_State* L);
int gui_win_perform_action(lua_State* L);
int gui_win_effective_config(lua_State* L);
int gui_win_is_focused(lua_State* L);
int gui_win_leader_is_active(lua_State* L);
int gui_win_active_key_table(lua_State* L);
int gui_win_keyboard_modifiers(lua_State* L);
int gui_win_active_pane(lua_State* L);
int gui_win_current_event(lua_State* L);
int gui_win_composition_status(lua_State* L);
int gui_win_get_config_overrides(lua_State* L);
int gui_win_get_selection_escapes_for_pane(lua_State* L);

}  // namespace gui::lua_gui
