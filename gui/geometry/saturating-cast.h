#pragma once

// Float to integer without undefined behaviour: NaN gives 0, values beyond
// the target's range give its nearest bound. The renderer turns configured
// and computed lengths into pixel counts with it.

#include <cmath>
#include <concepts>
#include <limits>

namespace gui::geometry {

template <std::integral Int, std::floating_point Float>
constexpr Int saturating_cast(Float value) {
  if (std::isnan(value)) return 0;
  constexpr auto lo = std::numeric_limits<Int>::min();
  constexpr auto hi = std::numeric_limits<Int>::max();
  if (value <= static_cast<Float>(lo)) return lo;
  // hi may round up when converted to Float; compare with >=.
  if (value >= static_cast<Float>(hi)) return hi;
  return static_cast<Int>(value);
}

}  // namespace gui::geometry
