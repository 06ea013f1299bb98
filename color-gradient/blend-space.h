#pragma once

// Colours converted into the space in which a gradient blends them, and
// back. Hues (HSV) are unwrapped along the list so that neighbours are at
// most half a turn apart, and interpolating them takes the short way.

#include <array>
#include <span>
#include <vector>

#include "color-gradient/gradient.h"

namespace color_gradient {

using Components = std::array<double, 4>;  // three components and alpha

std::vector<Components> to_blend_space(std::span<const Rgba> colors, BlendMode blend);
Rgba from_blend_space(const Components& components, BlendMode blend);

// sRGB transfer functions, per channel.
double srgb_to_linear(double v);
double linear_to_srgb(double v);

}  // namespace color_gradient
