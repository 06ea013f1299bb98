#pragma once

// MuxDomain: the Lua handle of a multiplexer domain, by id. It answers
// `domain_id` and `name` (the name looked up in the Mux at each call;
// "domain id {} not found in mux" once the domain is gone). The further
// methods of domains (attach, detach, state, label, spawnability) are not
// built yet.

#include "errors/error.h"
#include "lua-api/mux/id-object.h"
#include "mux/pane/pane-types.h"

namespace lua_api {

extern const IdObjectKind kMuxDomainKind;

errors::Result<void> push_mux_domain(lua_State* L, mux::DomainId id);
errors::Result<mux::DomainId> mux_domain_at(lua_State* L, int position);

}  // namespace lua_api
