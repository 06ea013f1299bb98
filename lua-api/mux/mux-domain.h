#pragma once

// MuxDomain: the Lua handle of a multiplexer domain, by id: its id, name,
// label, state and spawnability, whether any pane belongs to it, and attach
// (optionally for a MuxWindow) and detach. `attach` and `label` suspend the
// caller. The domain is looked up at each call ("domain id {} not found in
// mux" once it is gone).

#include "errors/error.h"
#include "lua-api/mux/id-object.h"
#include "mux/pane/pane-types.h"

namespace lua_api {

extern const IdObjectKind kMuxDomainKind;

errors::Result<void> push_mux_domain(lua_State* L, mux::DomainId id);
errors::Result<mux::DomainId> mux_domain_at(lua_State* L, int position);

}  // namespace lua_api
