#pragma once

// Log targets of the Lua API modules.

#include <string_view>

namespace lua_api {

// Child processes and the desktop opener.
inline constexpr std::string_view kSpawnFuncsLogTarget = "lua_api::spawn_funcs";
// Colours extracted from images.
inline constexpr std::string_view kImageColorsLogTarget = "color_funcs::image_colors";
// Plugin repositories: clones and updates.
inline constexpr std::string_view kPluginLogTarget = "plugin";
// What scripts log with corvane.log_error, log_warn, log_info and print.
inline constexpr std::string_view kScriptLogTarget = "logging";

}  // namespace lua_api
