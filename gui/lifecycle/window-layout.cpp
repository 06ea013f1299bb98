/*
 * Works out a window's padding, border and terminal grid in one of two directions: from the
 * window's pixels to cells, or from kept cells to pixels. The order of steps matters: padding
 * comes first, the border is measured against a size that includes the padding, and only then is
 * it known how many pixels are left for cells. `resize_increments` reads the finished geometry and
 * sums the same extras around the grid.
 */
#include "gui/lifecycle/window-layout.h"

#include <algorithm>

#include "config/schema/config.h"

namespace gui::lifecycle {

namespace {

std::uint16_t u16(std::uint64_t v) { return static_cast<std::uint16_t>(v); }

}  // namespace

WindowLayout compute_window_layout(const LayoutRequest& r) {
  WindowLayout out;
  geometry::WindowGeometry& g = out.geometry;
  // Clamped before narrowing, so an oversized dpi becomes the largest 32-bit value and does not
  // wrap to a small one.
  g.dpi = static_cast<std::uint32_t>(std::min<std::size_t>(r.dimensions.dpi, UINT32_MAX));
  g.metrics = r.metrics;
  g.tab_bar_height = r.tab_bar_height;
  // The maximum is taken while the value is signed, since a negative size cast first would become
  // huge. The lower bound of 1 also keeps the divisions below from dividing by zero.
  const auto cw = static_cast<std::size_t>(std::max<std::int64_t>(r.metrics.cell_size.width, 1));
  const auto ch = static_cast<std::size_t>(std::max<std::int64_t>(r.metrics.cell_size.height, 1));

  // What percent paddings are measured against.
  mux::TerminalSize basis = r.previous_terminal;
  // With kept cells, the percentages refer to the grid at the new cell size, since the previous
  // terminal area was measured with the old one.
  if (r.cells) {
    basis.pixel_width = r.cells->cols * cw;
    basis.pixel_height = r.cells->rows * ch;
  }
  g.padding = geometry::compute_padding(r.config, r.metrics, g.dpi, basis);
  std::uint64_t across = g.padding.left + g.padding.right;
  std::uint64_t down = g.padding.top + g.padding.bottom + r.tab_bar_height;
  // Percent widths of the border are of the window's size: the given one, or
  // the one the kept cells need.
  std::uint64_t width = r.dimensions.pixel_width;
  std::uint64_t height = r.dimensions.pixel_height;
  if (r.cells) {
    // The border is not part of this size because it is what is being computed from it: 80 columns
    // of 10 pixels with 8 of padding give 808.
    width = r.cells->cols * cw + across;
    height = r.cells->rows * ch + down;
  }
  g.border = geometry::configured_border(r.config, r.metrics, g.dpi, width, height);
  across += std::uint64_t{g.border.left} + g.border.right;
  down += std::uint64_t{g.border.top} + g.border.bottom;

  mux::TerminalSize size;
  size.dpi = g.dpi;
  if (r.cells) {
    size.rows = r.cells->rows;
    size.cols = r.cells->cols;
    window::Dimensions wanted{size.cols * cw + across, size.rows * ch + down, r.dimensions.dpi};
    g.dimensions = wanted;
    // Set only on a difference, so a window that already has the right size is not asked to
    // resize.
    if (!(wanted == r.dimensions)) out.request_size = wanted;
  } else {
    // What fits, but at least one cell: a window too small for a row still
    // shows its panes a row, never the size they had before.
    const std::size_t rows = r.dimensions.pixel_height > down ? (r.dimensions.pixel_height - down) / ch : 0;
    // The comparison comes first because the subtraction is unsigned and would wrap. A width of
    // 800 with 14 across and 9-pixel cells leaves 786, which gives 87 columns.
    const std::size_t cols = r.dimensions.pixel_width > across ? (r.dimensions.pixel_width - across) / cw : 0;
    size.rows = std::max<std::size_t>(rows, 1);
    size.cols = std::max<std::size_t>(cols, 1);
    g.dimensions = r.dimensions;
  }
  // Whole cells only, so leftover pixels are not counted: 87 columns of 9 give 783 of the 786
  // available.
  size.pixel_width = size.cols * cw;
  size.pixel_height = size.rows * ch;
  g.terminal_size = size;
  return out;
}

window::SizeIncrements resize_increments(bool use_resize_increments,
                                         const geometry::WindowGeometry& g) {
  // One-pixel steps need no base size, hence the zeros.
  if (!use_resize_increments) return {1, 1, 0, 0};
  // The last two values are the pixels around the grid, which must match what the layout subtracts
  // or the steps would not land on whole cells.
  return {u16(static_cast<std::uint64_t>(g.metrics.cell_size.width)),
          u16(static_cast<std::uint64_t>(g.metrics.cell_size.height)),
          u16(g.padding.left + g.padding.right + g.border.left + g.border.right),
          u16(g.padding.top + g.padding.bottom + g.tab_bar_height + g.border.top + g.border.bottom)};
}

}  // namespace gui::lifecycle
