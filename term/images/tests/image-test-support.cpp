/*
 * Builds terminals and images for the image tests and reads back which visible cells carry tiles.
 */
#include "term/images/tests/image-test-support.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace term::testing {

// The terminal takes the pixel size of the whole screen, so cell sizes are multiplied out: 40
// columns of 20 pixels give 800. Zero cell sizes are allowed and give a terminal without pixel
// dimensions.
TestTerminal make_pixel_terminal(std::size_t cols, std::size_t rows, std::size_t cell_width,
                                 std::size_t cell_height) {
  TestTerminal t = make_terminal(cols, rows);
  if (t.terminal) {
    TerminalSize size;
    size.cols = cols;
    size.rows = rows;
    size.pixel_width = cols * cell_width;
    size.pixel_height = rows * cell_height;
    t->resize(size);
  }
  return t;
}

// Green and blue stay 0 and alpha is 255. Images that differ in red have different bytes.
cell::SharedImageData solid_image(std::uint32_t width, std::uint32_t height, std::uint8_t red) {
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = red;
    pixels[i + 3] = 255;
  }
  return std::make_shared<cell::ImageData>(
      cell::ImageDataType::new_single_frame(width, height, std::move(pixels)));
}

std::vector<cell::ImageCell> tiles_at(const TestTerminal& t, std::size_t x, VisibleRowIndex y) {
  return t.cell_attrs(x, y).images().value_or(std::vector<cell::ImageCell>{});
}

// Scans each visible cell; scrollback is not included. The count can be compared with the area of
// the box to detect holes.
std::optional<TileBox> tile_box(const TestTerminal& t) {
  const Screen& screen = t.terminal->active_screen();
  std::optional<TileBox> box;
  for (VisibleRowIndex y = 0; y < static_cast<VisibleRowIndex>(screen.physical_rows()); ++y) {
    for (std::size_t x = 0; x < screen.physical_cols(); ++x) {
      if (tiles_at(t, x, y).empty()) continue;
      // Starting from the first cell found keeps the zero defaults from pulling the minimum to the
      // corner.
      if (!box) box = TileBox{x, x, y, y, 0};
      box->left = std::min(box->left, x);
      box->right = std::max(box->right, x);
      box->top = std::min(box->top, y);
      box->bottom = std::max(box->bottom, y);
      ++box->count;
    }
  }
  return box;
}

std::string convert_program() {
  // /usr/local/bin may hold a stand-in; the package's program is in /usr/bin.
  return std::filesystem::exists("/usr/bin/convert") ? "/usr/bin/convert" : "";
}


}  // namespace term::testing
