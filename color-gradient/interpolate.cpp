/*
 * Finds the interval that holds t, then evaluates the chosen curve from its two ends and one value
 * further out on each side. An empty list gives 0, and a single value is returned for any t.
 */
#include "color-gradient/interpolate.h"

#include <cmath>

namespace color_gradient {

double interpolate(std::span<const double> values, Interpolation interpolation, double t) {
  const std::size_t count = values.size();
  if (count == 0) return 0;
  if (count == 1) return values[0];
  const std::size_t n = count - 1;  // intervals
  std::size_t i;
  if (t <= 0) {
    t = 0;
    i = 0;
  } else if (t >= 1) {
    t = 1;
    i = n - 1;
  } else {
    i = static_cast<std::size_t>(std::floor(t * static_cast<double>(n)));
  }
  // Position within the interval: for values 0, 10, 20 and t = 0.75, i is 1 and u is 0.5, so
  // Linear gives 15.
  const double u = (t - static_cast<double>(i) / static_cast<double>(n)) * static_cast<double>(n);
  const double v1 = values[i];
  const double v2 = values[i + 1];
  const double v0 = i > 0 ? values[i - 1] : 2 * v1 - v2;
  const double v3 = i + 2 < count ? values[i + 2] : 2 * v2 - v1;
  const double u2 = u * u, u3 = u2 * u;
  switch (interpolation) {
    case Interpolation::Linear:
      return v1 + (v2 - v1) * u;
    case Interpolation::Basis:
      // Inner values only attract this curve, whereas Catmull-Rom passes through them.
      return ((1 - 3 * u + 3 * u2 - u3) * v0 + (4 - 6 * u2 + 3 * u3) * v1 +
              (1 + 3 * u + 3 * u2 - 3 * u3) * v2 + u3 * v3) /
             6;
    case Interpolation::CatmullRom:
      return 0.5 * (2 * v1 + (v2 - v0) * u + (2 * v0 - 5 * v1 + 4 * v2 - v3) * u2 +
                    (3 * v1 - v0 - 3 * v2 + v3) * u3);
  }
  return v1;
}

}  // namespace color_gradient
