#pragma once

// A frame's straight-alpha RGBA bytes as the atlas takes them: a bitmap of
// premultiplied pixels, like every other sprite of the atlas.

#include <cstdint>
#include <span>

#include "window/bitmaps/image.h"

namespace gui::image_cache {

// `rgba` holds width * height * 4 bytes.
window::bitmaps::Image premultiplied_bitmap(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                            std::uint32_t height);

}  // namespace gui::image_cache
