#pragma once

// Interpolation of evenly spaced values over 0..1: piecewise linear, the
// uniform cubic B-spline, and Catmull-Rom. The splines reflect the end
// points (a virtual point 2*v[0]-v[1] before the first and likewise after
// the last), so they start and end exactly at the first and last value.

#include <span>

#include "color-gradient/gradient.h"

namespace color_gradient {

double interpolate(std::span<const double> values, Interpolation interpolation, double t);

}  // namespace color_gradient
