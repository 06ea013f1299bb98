#pragma once

// A configured length turned into whole pixels, floored and saturated into
// 32 bits (negative and NaN give 0).

#include <cstdint>

#include "config/types/dimension.h"

namespace gui::background {

std::uint32_t dimension_pixels(const config::Dimension& dimension, const config::DimensionContext& context);

}  // namespace gui::background
