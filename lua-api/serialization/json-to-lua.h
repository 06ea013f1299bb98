#pragma once

// A JsonValue as one new Lua value: null is nil, numbers keep their kind
// (unsigned integers above the Lua range become floats), arrays fill the
// keys 1..n and objects their string keys; null elements and entries store
// nothing. Tables are created at their final size.

#include "errors/error.h"
#include "lua-api/serialization/json-value.h"
#include "lua-support/lua-state.h"

namespace lua_api::serialization {

// Pushes the value; on failure (Lua out of memory, nesting deeper than 512
// levels) pushes nothing and returns the error.
errors::Result<void> push_json_value(lua_State* L, const JsonValue& value);

}  // namespace lua_api::serialization
