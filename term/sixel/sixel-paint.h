#pragma once

// Painting decoded sixel commands into an RGBA canvas.

#include <cstdint>
#include <vector>

#include "cell/lazy-rgba8.h"
#include "errors/error.h"
#include "escape-parser/sixel/sixel.h"
#include "term/sixel/sixel-color-map.h"

namespace term {

// The canvas has the raster's size, but only the rows down to the last band
// the commands reach are held; the rows below are all background.
using SixelCanvas = cell::LazyRgba8;

// The raster size when the header gives both sides, else the extent the
// commands reach.
std::pair<std::uint64_t, std::uint64_t> sixel_image_size(const escape_parser::Sixel& sixel);

// Paints the commands; colour definitions go into `colors`. Fails (before
// allocating) for an empty image or one over the image memory bound.
errors::Result<SixelCanvas> paint_sixel(const escape_parser::Sixel& sixel, SixelColorMap& colors);

// HSL as sixel sends it (hue in degrees, 0 = blue; saturation and lightness
// in percent) to 0xRRGGBB.
escape_parser::RgbColor sixel_hsl_to_rgb(std::uint16_t hue_angle, std::uint8_t saturation,
                                         std::uint8_t lightness);

}  // namespace term
