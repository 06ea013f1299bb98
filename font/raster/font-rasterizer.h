#pragma once

// Rasterizers turn one glyph of one font into a bitmap for the glyph cache.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "errors/error.h"

namespace font::raster {

struct RasterizedGlyph {
  // RGBA with premultiplied alpha, rows of width × 4 bytes without padding.
  std::vector<std::uint8_t> data;
  std::size_t height = 0;
  std::size_t width = 0;
  double bearing_x = 0;
  double bearing_y = 0;
  bool has_color = false;
  bool is_scaled = false;
};

class FontRasterizer {
 public:
  virtual ~FontRasterizer() = default;
  virtual errors::Result<RasterizedGlyph> rasterize_glyph(std::uint32_t glyph, double size,
                                                          std::uint32_t dpi) = 0;
};

}  // namespace font::raster
