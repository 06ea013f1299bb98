#include "config/schema/checks.h"

#include <cmath>

#include <fmt/format.h>

#include "dynamic-value/number-text.h"

namespace config {

std::optional<std::string> positive_float(const double& value) {
  if (value > 0 || std::isnan(value)) return std::nullopt;
  return fmt::format("Illegal value {}; it must be positive and greater than zero!",
                     dynamic_value::format_decimal(value));
}

std::optional<std::string> non_zero_size(const std::uint16_t& value) {
  if (value != 0) return std::nullopt;
  return "initial_cols and initial_rows must be non-zero";
}

std::optional<std::string> scrollback_limit(const std::size_t& value) {
  if (value <= kMaxScrollbackLines) return std::nullopt;
  return fmt::format("Illegal value {} for scrollback_lines; it must be <= {}!", value,
                     kMaxScrollbackLines);
}

}  // namespace config
