#pragma once

// Turning a Lua value into a fresh shared value, as a store into
// corvane.GLOBAL does. Nothing of the result is shared with anything that
// exists already: tables are copied, objects over shared values are deep
// copied as they are (nulls inside included), and other userdata become
// what their __corvane_to_dynamic gives, or else their __tostring text.
//
// A table met a second time during one conversion, inside itself or through
// another field, becomes null there. A table whose index 1 is present is an
// array and may hold only the keys 1 to n; any other table is an object with
// text keys, numbers taken in their Lua text form.

#include <string_view>

#include "errors/error.h"
#include "lua-api/share-data/shared-value.h"
#include "lua-support/lua-state.h"

namespace lua_api::share_data {

// The target named when a Lua value cannot become a shared value.
inline constexpr std::string_view kValueLabel = "Value";

// Calls Lua only protected; the stack is left as it was. More than
// dynamic_value::kMaxNestingDepth tables or userdata deep fails with
// "value nested deeper than 512 levels", unwrapped.
errors::Result<Value> lua_value_to_value(lua_State* L, int index);

}  // namespace lua_api::share_data
