#pragma once

// sRGB colours of palettes and the configuration turned into the linear
// light that the renderer blends in. Computed per call, never cached.

#include "color/linear-rgba.h"
#include "color/srgba.h"

namespace gui::cell_colors {

// Per channel c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055)^2.4; alpha kept.
color::LinearRgba to_linear(const color::SrgbaTuple& c);

// 0.2126 r + 0.7152 g + 0.0722 b + 0.05, alpha ignored.
float relative_luminance(const color::LinearRgba& c);
// The larger luminance over the smaller.
float contrast_ratio(const color::LinearRgba& a, const color::LinearRgba& b);

}  // namespace gui::cell_colors
