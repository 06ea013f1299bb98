#pragma once

// A JsonValue as one new Lua value: null is nil, numbers keep their kind
// (unsigned integers above the Lua range become floats), arrays fill the
// keys 1..n and objects their string keys; null elements and entries store
// nothing. Tables are created at their final size.
//
// Both pushes run in a protected call whose frames own nothing, so a Lua
// memory error unwinds past them safely and comes back as a failure while
// the caller still owns its values.

#include <string_view>

#include "errors/error.h"
#include "lua-api/serialization/json-value.h"
#include "lua-support/lua-state.h"

namespace lua_api::serialization {

// Pushes the value; on failure (Lua out of memory, nesting deeper than 512
// levels) pushes nothing and returns the error.
errors::Result<void> push_json_value(lua_State* L, const JsonValue& value);

// Pushes `text` as one Lua string, with the same failure instead of a
// raised memory error.
errors::Result<void> push_text_value(lua_State* L, std::string_view text);

}  // namespace lua_api::serialization
