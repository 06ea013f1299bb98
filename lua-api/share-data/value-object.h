#pragma once

// The script-side object over a shared value: a Lua userdata named "Value"
// that owns one copy of a share_data::Value, so an object over a container
// is a live view of it. Reading an element gives a plain Lua value, or a new
// object for a container; storing converts the Lua value into a fresh
// shared value first (lua-to-shared-value.h) and only then takes the
// container's lock, so storing a view of a container into that container or
// its parents cannot wait on itself. `pairs` gives objects for every value;
// __corvane_to_dynamic gives a deep copy as plain Lua data.

#include "errors/error.h"
#include "lua-api/share-data/shared-value.h"
#include "lua-support/lua-state.h"

namespace lua_api::share_data {

// The registry key of the objects' metatable, and their type name in the
// bad-argument errors of the iterator functions.
inline constexpr char kObjectTypeName[] = "share_data::Value";

// Pushes a new object over `value`; the metatable is made once per Lua state.
void push_value_object(lua_State* L, Value value);

// The value of the object at `index`, or null when it is not one.
Value* to_value_object(lua_State* L, int index);

}  // namespace lua_api::share_data
