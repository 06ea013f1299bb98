#pragma once

// Resampling of 8-bit RGBA pixels with the Catmull-Rom cubic filter.

#include <cstdint>
#include <span>
#include <vector>

#include "errors/error.h"

namespace term {

// `pixels` holds width * height RGBA pixels; the result new_width *
// new_height. Every size must be non-zero.
errors::Result<std::vector<std::uint8_t>> resize_rgba_catmull_rom(
    std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
    std::uint32_t new_width, std::uint32_t new_height);

}  // namespace term
