#pragma once

// The layout of a window for a given pixel size: the padding, the terminal
// size the panes get and the resize increments handed to the window
// manager. Either the window's size is given and the rows and columns follow
// from it, or rows and columns are to be kept (a font or dpi change) and
// the window's size follows from them.
//
//   auto layout = compute_window_layout({config, metrics, dims, cells, previous, tab_bar});
//   layout.geometry.terminal_size        // for every tab of the window
//   layout.request_size                  // ask the window for this size, when set

#include <cstdint>
#include <optional>

#include "gui/render/render-metrics.h"
#include "gui/geometry/window-geometry.h"
#include "mux/pane/pane-types.h"
#include "window/common/window-event.h"
#include "window/common/window-ops.h"

namespace config {
struct Config;
}

namespace gui::lifecycle {

struct RowsAndCols {
  std::size_t rows = 0;
  std::size_t cols = 0;
  friend bool operator==(const RowsAndCols&, const RowsAndCols&) = default;
};

struct LayoutRequest {
  const config::Config& config;
  render::RenderMetrics metrics;
  window::Dimensions dimensions;
  // Rows and columns to keep; none: they follow from `dimensions`.
  std::optional<RowsAndCols> cells;
  // The terminal area of the previous layout: what percent paddings are of
  // when no cells are kept.
  mux::TerminalSize previous_terminal;
  std::uint64_t tab_bar_height = 0;
};

struct WindowLayout {
  // `dimensions` is the window's size after the layout: the given one, or
  // the one that holds the kept cells.
  geometry::WindowGeometry geometry;
  // The size to ask the window layer for, when cells were kept and it
  // differs from the given size.
  std::optional<window::Dimensions> request_size;
};

// A window too small for one row or column (or smaller than its padding and
// tab bar) still gets one: the panes are given what fits, at least 1x1. No
// division by the cell size happens (cells are at least one pixel).
WindowLayout compute_window_layout(const LayoutRequest& request);

// Cell-sized steps over the padding and tab bar with `use_resize_increments`,
// else steps of one pixel.
window::SizeIncrements resize_increments(bool use_resize_increments,
                                         const geometry::WindowGeometry& geometry);

}  // namespace gui::lifecycle
