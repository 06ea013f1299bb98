#pragma once

// Log targets of the Lua API library.

#include <string_view>

namespace lua_api {

// What scripts log with corvane.log_error, log_warn, log_info and print.
inline constexpr std::string_view kScriptLogTarget = "logging";

}  // namespace lua_api
