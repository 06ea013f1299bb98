#pragma once

// The tab and window objects as the pane object hands them out: `MuxTab`
// around a TabId, `MuxWindow` around a WindowId. Their own files define
// these.

#include "errors/error.h"
#include "lua-support/lua-state.h"
#include "mux/pane/pane-types.h"

namespace lua_api {

errors::Result<void> push_mux_tab(lua_State* L, mux::TabId id);
errors::Result<void> push_mux_window(lua_State* L, mux::WindowId id);

}  // namespace lua_api
