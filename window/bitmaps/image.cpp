/*
 * Creates owned bitmaps, either zeroed or copied row by row from strided bytes, and settles the
 * target size and the filter for resampling. scale_by only turns a factor into a size and leaves
 * the work to resize, which asks resample_filter_for which kernel to use.
 */
#include "window/bitmaps/image.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace window::bitmaps {
namespace {

std::size_t saturating_size(double v) {
  if (!(v > 0)) return 0;  // negative and not-a-number
  // The limit rounds up to 2^64 as a double, so >= is needed: converting 2^64 itself would be
  // undefined.
  if (v >= static_cast<double>(std::numeric_limits<std::size_t>::max())) {
    return std::numeric_limits<std::size_t>::max();
  }
  return static_cast<std::size_t>(v);
}

}  // namespace

Image::Image(std::size_t width, std::size_t height)
    : pixels_(width * height, 0), width_(width), height_(height) {}

Image Image::with_rgba32(std::size_t width, std::size_t height, std::size_t stride,
                         std::span<const std::uint8_t> data) {
  Image image(width, height);
  for (std::size_t y = 0; y < height; ++y) {
    std::memcpy(image.pixels_.data() + y * width, data.subspan(y * stride, width * 4).data(),
                width * 4);
  }
  return image;
}

// Fractions are cut off: a width of 5 at factor 0.5 becomes 2. A side that falls below 1 becomes 0
// and gives an empty bitmap.
Image Image::scale_by(double factor) const {
  return resize(saturating_size(static_cast<double>(width_) * factor),
                saturating_size(static_cast<double>(height_) * factor));
}

ResampleFilter resample_filter_for(std::size_t old_width, std::size_t old_height,
                                   std::size_t new_width, std::size_t new_height) {
  // Compared as 128-bit products so that huge sizes cannot wrap.
  const auto old_area = static_cast<unsigned __int128>(old_width) * old_height;
  const auto new_area = static_cast<unsigned __int128>(new_width) * new_height;
  return new_area < old_area ? ResampleFilter::Lanczos3 : ResampleFilter::MitchellCubic;
}

}  // namespace window::bitmaps
