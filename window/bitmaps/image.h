#pragma once

// An owned bitmap of width × height 32-bit pixels, 4 bytes a pixel, rows top
// to bottom with no padding.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "window/bitmaps/bitmap-image.h"

namespace window::bitmaps {

class Image : public BitmapImage {
 public:
  // Every byte zero (transparent black).
  Image(std::size_t width, std::size_t height);
  // `height` rows, each `stride` bytes after the previous one, of `width`
  // pixels whose bytes are copied unchanged. The caller passes every byte that
  // is read.
  static Image with_rgba32(std::size_t width, std::size_t height, std::size_t stride,
                           std::span<const std::uint8_t> data);

  const std::uint32_t* pixel_data() const override { return pixels_.data(); }
  std::uint32_t* pixel_data_mut() override { return pixels_.data(); }
  std::pair<std::size_t, std::size_t> image_dimensions() const override {
    return {width_, height_};
  }
  std::size_t width() const { return width_; }
  std::size_t height() const { return height_; }

  // A new bitmap resampled to this size: Lanczos (radius 3) when the area
  // shrinks, the Mitchell-Netravali cubic otherwise.
  Image resize(std::size_t width, std::size_t height) const;
  // resize to (width × factor, height × factor), saturating (negative and
  // not-a-number give 0).
  Image scale_by(double factor) const;

 private:
  std::vector<std::uint32_t> pixels_;
  std::size_t width_;
  std::size_t height_;
};

// Which filter Image::resize uses for a change of size.
enum class ResampleFilter { Lanczos3, MitchellCubic };
ResampleFilter resample_filter_for(std::size_t old_width, std::size_t old_height,
                                   std::size_t new_width, std::size_t new_height);

}  // namespace window::bitmaps
