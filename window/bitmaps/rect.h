#pragma once

// Rectangles in pixels and in normalised texture coordinates.

#include <cstdint>

namespace window::bitmaps {

struct PixelRect {
  std::int64_t x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct TextureRect {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const TextureRect&, const TextureRect&) = default;
};

struct PixelPoint {
  std::int64_t x = 0, y = 0;
};

}  // namespace window::bitmaps
