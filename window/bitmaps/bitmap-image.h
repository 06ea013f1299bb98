#pragma once

// Anything with 32-bit pixels, rows top to bottom without padding. An
// implementor supplies the pixel pointer and the size; drawing, copying and
// clearing are built on those. Pixels are opaque 32-bit values to every
// operation but draw_line, which reads them as red, green, blue and alpha
// bytes in memory order.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "window/bitmaps/rect.h"

namespace window::bitmaps {

class BitmapImage {
 public:
  virtual ~BitmapImage() = default;

  virtual const std::uint32_t* pixel_data() const = 0;
  virtual std::uint32_t* pixel_data_mut() = 0;
  // (width, height)
  virtual std::pair<std::size_t, std::size_t> image_dimensions() const = 0;

  std::span<const std::uint8_t> pixel_bytes() const;
  std::span<std::uint8_t> pixel_bytes_mut();
  std::span<const std::uint32_t> pixels() const;
  std::span<std::uint32_t> pixels_mut();
  // The caller keeps x and y inside the bitmap.
  std::uint32_t& pixel_mut(std::size_t x, std::size_t y);
  // Row y from column x1 up to, not including, x2; the caller keeps it inside the row.
  std::span<const std::uint32_t> horizontal_pixel_range(std::size_t x1, std::size_t x2,
                                                        std::size_t y) const;

  void clear(std::uint32_t color);
  // Clipped to the bitmap.
  void clear_rect(PixelRect rect, std::uint32_t color);
  // Anti-aliased (Xiaolin Wu); pixels outside the bitmap are not written.
  void draw_line(PixelPoint start, PixelPoint end, std::uint32_t color);
  // The outline as four lines.
  void draw_rect(PixelRect rect, std::uint32_t color);
  // Copies `source` (or the part `source_rect` of it) with its top-left
  // corner at `dest`, clipped to both bitmaps; no blending.
  void draw_image(PixelPoint dest, std::optional<PixelRect> source_rect, const BitmapImage& source);
};

}  // namespace window::bitmaps
