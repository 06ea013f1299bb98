#pragma once

// The cell grid of a window in whole pixels: the size of one cell and the
// rows inside a cell at which the underline, the second line of a double
// underline and the strike-through line lie. Computed from the window's
// default font whenever its fonts change; plain data, copied freely.

#include <cstdint>

namespace gui::render {

struct CellPixelSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
  friend bool operator==(const CellPixelSize&, const CellPixelSize&) = default;
};

struct RenderMetrics {
  // The font's descender shifted by half the extra line height, in pixels.
  double descender = 0;
  // Row of the single underline, from the top of the cell.
  std::int64_t descender_row = 0;
  // Row of the second line of a double underline.
  std::int64_t descender_plus_two = 0;
  // Thickness of underline and strike-through lines.
  std::int64_t underline_height = 0;
  // Row of the strike-through line, from the top of the cell.
  std::int64_t strike_row = 0;
  CellPixelSize cell_size;

  friend bool operator==(const RenderMetrics&, const RenderMetrics&) = default;
};

}  // namespace gui::render
