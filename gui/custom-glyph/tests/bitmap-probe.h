#pragma once

// Reading white premultiplied bitmaps in tests: every channel of a pixel
// carries its coverage, so one byte says it all.

#include <cstdint>
#include <vector>

#include "window/bitmaps/image.h"

namespace gui::custom_glyph::test {

inline std::uint8_t alpha(const window::bitmaps::Image& image, std::size_t x, std::size_t y) {
  return static_cast<std::uint8_t>(image.pixels()[y * image.width() + x] >> 24);
}

inline std::vector<std::uint8_t> row_alphas(const window::bitmaps::Image& image, std::size_t y) {
  std::vector<std::uint8_t> out;
  for (std::size_t x = 0; x < image.width(); ++x) out.push_back(alpha(image, x, y));
  return out;
}

inline std::vector<std::uint8_t> column_alphas(const window::bitmaps::Image& image, std::size_t x) {
  std::vector<std::uint8_t> out;
  for (std::size_t y = 0; y < image.height(); ++y) out.push_back(alpha(image, x, y));
  return out;
}

}  // namespace gui::custom_glyph::test
