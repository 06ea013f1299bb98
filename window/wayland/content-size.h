#pragma once

// A Wayland window's size in pixels from its size in surface units. One
// surface unit is as many pixels as the surface's integer buffer scale; the
// dpi, the configured one or else 96 × the scale, sizes only the font.
// Resize increments, when given, bring the pixel size down to the base plus
// whole increments (never below one increment); the pixel size is then a
// multiple of the scale, and the window geometry is that size again in
// surface units. Conversions round up and saturate.
//
//   auto size = content_size_at(801, 600, 2, 144.0, std::nullopt);
//   // size.dimensions: 1602 × 1200 at dpi 144; size.width, size.height: 801, 600

#include <cstdint>
#include <optional>

#include "window/common/window-event.h"
#include "window/common/window-ops.h"

namespace window::wayland {

struct ContentSize {
  Dimensions dimensions;
  // The window geometry, surface units.
  std::int32_t width = 1, height = 1;
};

// `pixels` in surface units at buffer scale `scale` (below 1 counts as 1),
// rounded up, 1 to 65535.
std::int32_t surface_units(std::size_t pixels, std::int32_t scale);

// `increments` are applied only where both steps are non-zero.
ContentSize content_size_at(std::int32_t width, std::int32_t height, std::int32_t scale,
                            std::optional<double> configured_dpi,
                            std::optional<SizeIncrements> increments);

}  // namespace window::wayland
