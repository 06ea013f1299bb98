#pragma once

// Float to integer without undefined behaviour: NaN gives 0, values below
// the target's range its minimum, values above its maximum; others are
// truncated toward zero. And a sum of integers that stops at their limits.

#include <cmath>
#include <concepts>
#include <limits>

namespace gui::render {

template <std::integral T, std::floating_point F>
T saturating_cast(F value) {
  if (std::isnan(value)) return 0;
  // The bounds as floats: the maximum may round up to 2^N, so compare with >=.
  if (value <= static_cast<F>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (value >= static_cast<F>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

template <std::integral T>
T saturating_add(T a, T b) {
  T out{};
  if (!__builtin_add_overflow(a, b, &out)) return out;
  return b < T{} ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

}  // namespace gui::render
