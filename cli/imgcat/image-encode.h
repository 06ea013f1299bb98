#pragma once

// Encoding resampled pixels, and reading PNG pixels row by row so that a
// very large PNG is resampled without holding its decoded pixels whole.
//
//   auto png = encode_png(image);        // 8-bit RGBA
//   auto jpeg = encode_jpeg(image);      // quality 75, alpha dropped
//   auto rows = PngRows::open(bytes);    // then rows->source() for resize_fill

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "cli/imgcat/image-resize.h"
#include "errors/error.h"

namespace cli::imgcat {

errors::Result<std::vector<std::uint8_t>> encode_png(const RgbaImage& image);
errors::Result<std::vector<std::uint8_t>> encode_jpeg(const RgbaImage& image);

// The rows of a non-interlaced PNG as 8-bit RGBA, decoded one at a time.
class PngRows {
 public:
  // Nothing (not an error) for an interlaced PNG, whose rows come in passes.
  static errors::Result<std::unique_ptr<PngRows>> open(std::span<const std::uint8_t> data);
  ~PngRows();
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  RowSource source();

  struct State;

 private:
  explicit PngRows(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
};

}  // namespace cli::imgcat
