#pragma once

// The arguments of the child-process functions: texts (a string that is
// valid UTF-8, or a number as Lua writes it) and lists of texts (a table read
// from index 1 up to its first nil). Failures are the "bad argument #{}"
// errors naming the position, whatever element of a list was wrong.

#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api::spawn_funcs {

// The target named when a list argument is not a table.
inline constexpr std::string_view kTextListLabel = "a list of texts";

errors::Result<std::string> text_argument(lua_State* L, int position);
errors::Result<std::vector<std::string>> text_list_argument(lua_State* L, int position);

}  // namespace lua_api::spawn_funcs
