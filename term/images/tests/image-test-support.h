#pragma once

// Helpers for the image tests: terminals with a chosen pixel size, solid
// test images, the tiles of a cell, and pictures made by ImageMagick.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cell/image-cell.h"
#include "term/terminal/tests/test-support.h"

namespace term::testing {

// A terminal of cols x rows cells, each cell_width x cell_height pixels.
TestTerminal make_pixel_terminal(std::size_t cols, std::size_t rows, std::size_t cell_width,
                                 std::size_t cell_height);

// A shared opaque image of one colour.
cell::SharedImageData solid_image(std::uint32_t width, std::uint32_t height,
                                  std::uint8_t red = 0x80);

// The tiles on a visible cell (empty when it has none).
std::vector<cell::ImageCell> tiles_at(const TestTerminal& t, std::size_t x, VisibleRowIndex y);

// The cells of the visible screen that carry at least one tile, as a
// bounding box: first and last column and row, or nothing.
struct TileBox {
  std::size_t left = 0, right = 0;
  VisibleRowIndex top = 0, bottom = 0;
  std::size_t count = 0;
};
std::optional<TileBox> tile_box(const TestTerminal& t);

// The path of ImageMagick's convert, or empty when it is missing.
std::string convert_program();

}  // namespace term::testing
