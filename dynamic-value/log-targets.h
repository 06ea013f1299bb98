#pragma once

// The log targets of the dynamic values.

#include <string_view>

namespace dynamic_value {

// Conversion warnings that no capture collects.
inline constexpr std::string_view kErrorLogTarget = "corvane_dynamic::error";

}  // namespace dynamic_value
