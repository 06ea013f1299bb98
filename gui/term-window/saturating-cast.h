#pragma once

// Float-to-integer conversions of window geometry: truncate toward zero and
// saturate at the target's limits; not-a-number gives 0.

#include <cmath>
#include <concepts>
#include <limits>

namespace gui::term_window {

template <std::integral T>
T saturating_cast(double value) {
  if (std::isnan(value)) return 0;
  // The limits as doubles: the largest 64-bit values round up to 2^63 or
  // 2^64, so "at or above" saturates.
  constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
  if (value <= lo) return std::numeric_limits<T>::min();
  if (value >= hi) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

}  // namespace gui::term_window
