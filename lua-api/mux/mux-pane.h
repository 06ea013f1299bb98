#pragma once

// The Lua object over one multiplexer pane, `MuxPane`: a handle that holds
// the pane's id and looks the pane up in the Mux at every method call, so a
// script holding it never keeps the pane alive and gets "pane id {} not
// found in mux" once the pane is gone (`pane_id`, `mux_pane`, `window`,
// `tab` and tostring keep working).
//
//   push_mux_pane(L, pane->pane_id());       // hand a pane to Lua
//   auto id = mux_pane_at(L, 2);            // take one back from an argument

#include "errors/error.h"
#include "lua-api/mux/id-object.h"
#include "lua-support/lua-state.h"
#include "mux/pane/pane-types.h"

namespace lua_api {

extern const IdObjectKind kMuxPaneKind;

// Pushes a new MuxPane holding `id`.
errors::Result<void> push_mux_pane(lua_State* L, mux::PaneId id);

// The pane id of the MuxPane at `position` (none counts as nil). Fails with
// "error converting Lua {kind} to userdata (expected userdata of type
// mux_lua::pane::MuxPane)", or "userdata is not expected type" for another
// kind of userdata; the caller wraps it in its bad-argument error
// (MethodCall::object does).
errors::Result<mux::PaneId> mux_pane_at(lua_State* L, int position);

}  // namespace lua_api
