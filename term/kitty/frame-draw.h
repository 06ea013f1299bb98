#pragma once

// Drawing one RGBA rectangle onto an RGBA canvas at an offset, by alpha
// blending or by overwriting; what falls outside the canvas is cut off.

#include <cstdint>
#include <span>
#include <vector>

#include "escape-parser/kitty/kitty-image.h"

namespace term::kitty {

struct RgbaView {
  std::span<const std::uint8_t> pixels;  // width * height * 4
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

void draw_rgba(std::span<std::uint8_t> canvas, std::uint32_t canvas_width,
               std::uint32_t canvas_height, const RgbaView& rect, std::uint64_t x,
               std::uint64_t y, escape_parser::KittyFrameCompositionMode mode);

// A copy of the rectangle [left, right) x [top, bottom) of a frame.
std::vector<std::uint8_t> copy_rect(std::span<const std::uint8_t> frame, std::uint32_t width,
                                    std::uint32_t left, std::uint32_t top, std::uint32_t right,
                                    std::uint32_t bottom);

// A frame filled with the 0xRRGGBBAA pixel.
std::vector<std::uint8_t> blank_frame(std::uint32_t width, std::uint32_t height,
                                      std::uint32_t pixel);

}  // namespace term::kitty
