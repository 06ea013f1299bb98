#pragma once

// A Wayland window's size in pixels from its size in surface units. One
// surface unit is dpi / 96 pixels, the dpi being the configured one or else
// 96 × the surface's integer buffer scale; resize increments, when given,
// bring the pixel size down to the base plus whole increments (never below
// one increment); the pixel size is then a multiple of the scale, and the
// window geometry is that size again in surface units. Conversions round up
// and saturate.
//
//   auto size = content_size_at(801, 600, 1, 144.0, std::nullopt);
//   // size.dimensions: 1202 × 900 at dpi 144; size.width, size.height: 802, 600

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

// `pixels` in surface units at `dpi` (none or 0 counts as 96), rounded up,
// 1 to 65535.
std::int32_t surface_units(std::size_t pixels, double dpi);

// `increments` are applied only where both steps are non-zero.
ContentSize content_size_at(std::int32_t width, std::int32_t height, std::int32_t scale,
                            std::optional<double> configured_dpi,
                            std::optional<SizeIncrements> increments);

}  // namespace window::wayland
