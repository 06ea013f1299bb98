/*
 * Clips a rectangle of RGBA pixels to a canvas and writes it row by row, either copied as it is or
 * mixed in by alpha. Two helpers build buffers to draw from or onto: a packed copy of part of a
 * frame, and a frame of one colour. Pixels are four bytes in R, G, B, A order without row padding,
 * and no state is kept between calls.
 */
#include "term/kitty/frame-draw.h"

#include <algorithm>
#include <cstring>

namespace term::kitty {

namespace {

// Source over destination, 8-bit channels, non-premultiplied.
void blend_pixel(std::uint8_t* dst, const std::uint8_t* src) {
  const std::uint32_t sa = src[3];
  if (sa == 255) {
    std::memcpy(dst, src, 4);
    return;
  }
  if (sa == 0) return;
  const std::uint32_t da = dst[3];
  // Output alpha, scaled by 255.
  const std::uint32_t oa = sa * 255 + da * (255 - sa);
  if (oa == 0) {
    std::memset(dst, 0, 4);
    return;
  }
  for (int c = 0; c < 3; ++c) {
    // Each channel is weighted by its own alpha, and oa / 2 makes the division round to nearest.
    // Source 200 at alpha 128 over an opaque 100 gives oa = 65025 and (6528000 + 3238500 + 32512)
    // / 65025 = 150.
    const std::uint32_t value = (src[c] * sa * 255 + dst[c] * da * (255 - sa) + oa / 2) / oa;
    dst[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(value, 255));
  }
  dst[3] = static_cast<std::uint8_t>((oa + 127) / 255);
}

}  // namespace

void draw_rgba(std::span<std::uint8_t> canvas, std::uint32_t canvas_width,
               std::uint32_t canvas_height, const RgbaView& rect, std::uint64_t x,
               std::uint64_t y, escape_parser::KittyFrameCompositionMode mode) {
  if (x >= canvas_width || y >= canvas_height) return;
  // At x = 8 on a canvas 10 wide, a rectangle 5 wide keeps 2 columns. The early return above keeps
  // these subtractions from wrapping.
  const std::size_t cols = std::min<std::uint64_t>(rect.width, canvas_width - x);
  const std::size_t rows = std::min<std::uint64_t>(rect.height, canvas_height - y);
  for (std::size_t r = 0; r < rows; ++r) {
    const std::size_t src_at = r * rect.width * 4;
    const std::size_t dst_at = ((y + r) * canvas_width + x) * 4;
    // A buffer shorter than its stated size ends the drawing here; rows already written stay.
    if (src_at + cols * 4 > rect.pixels.size() || dst_at + cols * 4 > canvas.size()) return;
    if (mode == escape_parser::KittyFrameCompositionMode::Overwrite) {
      std::memcpy(canvas.data() + dst_at, rect.pixels.data() + src_at, cols * 4);
    } else {
      for (std::size_t i = 0; i < cols; ++i) {
        blend_pixel(canvas.data() + dst_at + i * 4, rect.pixels.data() + src_at + i * 4);
      }
    }
  }
}

// Reads are not checked against the frame: the caller ensures right <= width and that the frame
// holds bottom full rows. An empty or inverted rectangle gives an empty vector.
std::vector<std::uint8_t> copy_rect(std::span<const std::uint8_t> frame, std::uint32_t width,
                                    std::uint32_t left, std::uint32_t top, std::uint32_t right,
                                    std::uint32_t bottom) {
  std::vector<std::uint8_t> out;
  if (right <= left || bottom <= top) return out;
  const std::size_t cols = right - left;
  out.reserve(cols * (bottom - top) * 4);
  for (std::size_t row = top; row < bottom; ++row) {
    const std::size_t at = (row * width + left) * 4;
    out.insert(out.end(), frame.begin() + static_cast<std::ptrdiff_t>(at),
               frame.begin() + static_cast<std::ptrdiff_t>(at + cols * 4));
  }
  return out;
}

std::vector<std::uint8_t> blank_frame(std::uint32_t width, std::uint32_t height,
                                      std::uint32_t pixel) {
  const std::uint8_t rgba[4] = {static_cast<std::uint8_t>(pixel >> 24),
                                static_cast<std::uint8_t>(pixel >> 16),
                                static_cast<std::uint8_t>(pixel >> 8),
                                static_cast<std::uint8_t>(pixel)};
  std::vector<std::uint8_t> out(std::size_t{width} * height * 4);
  // The vector starts zeroed, so pixel 0 needs no fill.
  if (pixel != 0) {
    for (std::size_t i = 0; i < out.size(); i += 4) std::memcpy(out.data() + i, rgba, 4);
  }
  return out;
}

}  // namespace term::kitty
