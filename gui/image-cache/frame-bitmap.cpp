/*
 * Scales each colour byte by its pixel's alpha.
 */
#include "gui/image-cache/frame-bitmap.h"

namespace gui::image_cache {

window::bitmaps::Image premultiplied_bitmap(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                            std::uint32_t height) {
  window::bitmaps::Image image(width, height);
  std::span<std::uint8_t> out = image.pixel_bytes_mut();
  for (std::size_t i = 0; i + 3 < rgba.size() && i + 3 < out.size(); i += 4) {
    const unsigned a = rgba[i + 3];
    for (std::size_t c = 0; c < 3; ++c) {
      // Adding 127 rounds to nearest: 3 at alpha 128 gives (384 + 127) / 255 = 2, where plain
      // division gives 1.
      out[i + c] = static_cast<std::uint8_t>((rgba[i + c] * a + 127) / 255);
    }
    out[i + 3] = static_cast<std::uint8_t>(a);
  }
  return image;
}

}  // namespace gui::image_cache
