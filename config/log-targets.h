#pragma once

// Log targets of the configuration library.

#include <string_view>

namespace config {

// Loading: the file search, the overrides and the derived values.
inline constexpr std::string_view kConfigLogTarget = "config::config";

}  // namespace config
