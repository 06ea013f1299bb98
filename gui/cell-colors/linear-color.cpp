// sRGB transfer and contrast.

#include "gui/cell-colors/linear-color.h"

#include <algorithm>
#include <cmath>

namespace gui::cell_colors {
namespace {

// Values up to 0.04045, negatives included, take the linear branch, so pow gets a positive base.
// An input of 0.5 gives about 0.214.
float channel(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

color::LinearRgba to_linear(const color::SrgbaTuple& c) {
  return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

float relative_luminance(const color::LinearRgba& c) {
  // The added 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
  return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b + 0.05f;
}

float contrast_ratio(const color::LinearRgba& a, const color::LinearRgba& b) {
  const float la = relative_luminance(a);
  const float lb = relative_luminance(b);
  return std::max(la, lb) / std::min(la, lb);
}

}  // namespace gui::cell_colors
