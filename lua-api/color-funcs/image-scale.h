#pragma once

// Fitting an RGBA image into a bounding box, keeping its aspect ratio, with
// a triangle (linear) filter, as the image-colour extraction scales before
// it counts pixels.

#include <cstdint>
#include <vector>

namespace lua_api::color_funcs {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, rows from the top
};

// The size that fits `width` x `height` into `max_width` x `max_height`:
// both sides times the smaller of the two ratios, rounded half away from
// zero, at least 1. A smaller image grows.
struct FittedSize {
  std::uint32_t width;
  std::uint32_t height;
};
FittedSize fit_within(std::uint32_t width, std::uint32_t height, std::uint32_t max_width,
                      std::uint32_t max_height);

// `image` resampled to `width` x `height` (unchanged when the size is its own).
RgbaImage resize_triangle(const RgbaImage& image, std::uint32_t width, std::uint32_t height);

}  // namespace lua_api::color_funcs
