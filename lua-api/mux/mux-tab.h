#pragma once

// The Lua object over one multiplexer tab, `MuxTab`: a handle holding the
// tab's id that looks the tab up in the Mux at every method call, so it
// never keeps the tab alive. Once the tab is gone its methods fail with
// "no such tab {}", while `tab_id`, `window` (nil) and tostring keep
// working.
//
//   push_mux_tab(L, tab->tab_id());   // declared in object-links.h
//   auto id = mux_tab_at(L, 2);

#include "errors/error.h"
#include "lua-api/mux/id-object.h"
#include "lua-api/mux/object-links.h"
#include "lua-support/lua-state.h"
#include "mux/pane/pane-types.h"

namespace lua_api {

extern const IdObjectKind kMuxTabKind;

// The tab id of the MuxTab at `position` (none counts as nil); the caller
// names the position in its bad-argument error.
errors::Result<mux::TabId> mux_tab_at(lua_State* L, int position);

}  // namespace lua_api
