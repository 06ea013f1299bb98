#pragma once

// A Lua value as a JsonValue, with the rules that all encoders share.
//
// A table whose index 1 (read through its metatable) is not nil is an
// array and may hold only the keys 1..n; any other table, the empty one
// included, is an object whose keys must be strings. Every table is
// converted once per call: met again anywhere, it becomes null. nil and the
// null light userdata are null; integers stay integers and floats floats
// (NaN and infinities fail); strings must be UTF-8. A userdata converts
// through the __corvane_to_dynamic function of its metatable; functions,
// threads and other userdata fail. A failure inside an object's value is
// wrapped once per table level with the key it was found under. Nesting
// deeper than 512 levels fails with "value nested deeper than 512 levels".

#include "errors/error.h"
#include "lua-api/serialization/json-value.h"
#include "lua-support/lua-state.h"

namespace lua_api::serialization {

errors::Result<JsonValue> lua_value_to_json(lua_State* L, int index);

}  // namespace lua_api::serialization
