#pragma once

// A configured gradient rendered into w x h RGBA pixels, dithered by the
// gradient's noise so that wide bands do not show steps.

#include <cstdint>
#include <vector>

#include "color-gradient/gradient.h"
#include "config/background/gradient.h"

namespace gui::background {

// Row by row, R, G, B, A per pixel, straight alpha.
std::vector<std::uint8_t> render_gradient(const config::Gradient& definition,
                                          const color_gradient::Gradient& built, std::uint32_t width,
                                          std::uint32_t height);

}  // namespace gui::background
