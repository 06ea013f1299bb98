#pragma once

// The cell grid of a window in whole pixels: the size of one cell and the
// rows inside a cell where the underline, the second line of a double
// underline and the strike-through line go. Plain data, copied freely; the
// terminal window computes it from its default font
// (gui/term-window/render-metrics-compute.h).

#include <cstdint>
#include <string>

namespace gui::render {

struct CellSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
  friend bool operator==(const CellSize&, const CellSize&) = default;
};

struct RenderMetrics {
  // The font's descender, moved by half the extra line height.
  double descender = 0;
  std::int64_t descender_row = 0;
  std::int64_t descender_plus_two = 0;
  std::int64_t underline_height = 0;
  std::int64_t strike_row = 0;
  CellSize cell_size;

  // "RenderMetrics { descender: -3.5, descender_row: 14, ... }".
  std::string debug_string() const;

  friend bool operator==(const RenderMetrics&, const RenderMetrics&) = default;
};

}  // namespace gui::render
