#pragma once

// The error a script sees when a Lua value does not fit where it was given:
// "error converting Lua {kind} to {target}", followed by " ({message})" when
// there is a message.

#include <optional>
#include <string>
#include <string_view>

#include "errors/error.h"

namespace lua_support {

// The target named when a Lua value cannot become a dynamic value at all.
inline constexpr std::string_view kDynamicValueLabel = "corvane_dynamic::Value";

std::string conversion_error_text(std::string_view source, std::string_view target,
                                  std::optional<std::string_view> message = std::nullopt);

errors::Error conversion_error(std::string_view source, std::string_view target,
                               std::optional<std::string_view> message = std::nullopt);

}  // namespace lua_support
