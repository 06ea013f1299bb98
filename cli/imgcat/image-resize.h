#pragma once

// A separable resampler for 8-bit RGBA images with five filters, fed one
// source row at a time so that a large image never has to be held whole:
// each row is filtered horizontally as it arrives and only the rows the
// vertical filter still needs are kept. `fill_crop` scales to the smallest
// size that covers the target, keeping the aspect ratio, and keeps the
// centred target-sized region.
//
//   auto out = resize_fill(width, height, rows, 100, 50, ImageFilter::Lanczos3);

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "errors/error.h"

namespace cli::imgcat {

enum class ImageFilter { Nearest, Triangle, CatmullRom, Gaussian, Lanczos3 };

// Hands out the source rows in order, top first: fills `row` (width * 4
// bytes) and returns false when the source fails.
using RowSource = std::function<errors::Result<void>(std::span<std::uint8_t> row)>;

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

// Scales the source of width x height to cover target_width x
// target_height, keeping its aspect ratio, and returns the centred region.
errors::Result<RgbaImage> resize_fill(std::uint32_t width, std::uint32_t height,
                                      const RowSource& rows, std::uint32_t target_width,
                                      std::uint32_t target_height, ImageFilter filter);

}  // namespace cli::imgcat
