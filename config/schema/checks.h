#pragma once

// The checks that options run on their present, converted values. Each
// returns the message that rejects the value, or nothing; the option's
// field table reports the message in the option's field context.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace config {

inline constexpr std::size_t kMaxScrollbackLines = 999'999'999;

// Greater than zero. NaN is not rejected here: a consumer that divides by
// it replaces it first.
std::optional<std::string> positive_float(const double& value);

// Rows and columns of a new window.
std::optional<std::string> non_zero_size(const std::uint16_t& value);

// At most kMaxScrollbackLines.
std::optional<std::string> scrollback_limit(const std::size_t& value);

}  // namespace config
