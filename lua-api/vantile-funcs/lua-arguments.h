#pragma once

// Reading the arguments of the module's Lua functions, with the failures a
// script sees: "bad argument #N: error converting Lua <kind> to <target>
// (<detail>)".

#include <cstddef>
#include <string_view>

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api::vantile_funcs {

// The target named for width arguments.
inline constexpr std::string_view kWidthLabel = "usize";

// A string that is valid UTF-8, or a number as the text tostring gives. The
// view stays valid while the value is on the stack.
errors::Result<std::string_view> text_argument(lua_State* L, int position);

// A number, or a string holding one, above -1 and below 2^64, cut toward
// zero.
errors::Result<std::size_t> width_argument(lua_State* L, int position);

// Fails unless the value is a table.
errors::Result<void> table_argument(lua_State* L, int position, std::string_view target);

}  // namespace lua_api::vantile_funcs
