#pragma once

// The names of the actions that keys, mouse bindings and Lua can perform, in
// their declared order; `has_action` answers from this list.

#include <span>
#include <string_view>

namespace lua_api {

std::span<const std::string_view> action_names();

// Case-sensitive.
bool is_action_name(std::string_view name);

}  // namespace lua_api
