// Extents of splits and the debug form of positioned panes.

#include "mux/tab/split-types.h"

#include <fmt/format.h>

#include <limits>

#include "mux/pane/pane.h"

namespace mux {

namespace detail {
// Works out a split's extent from its two sides: along the split direction both sides and the
// divider add up, and across it the first side speaks for both.
std::size_t saturating_mul(std::size_t cells, std::size_t cell) {
  // Dividing first detects an overflow before the product could wrap; a zero cell size skips the
  // division and gives 0.
  if (cell != 0 && cells > std::numeric_limits<std::size_t>::max() / cell) {
    return std::numeric_limits<std::size_t>::max();
  }
  return cells * cell;
}
}  // namespace detail

std::size_t SplitDirectionAndSize::width() const {
  return direction == SplitDirection::Horizontal ? first.cols + 1 + second.cols : first.cols;
}

std::size_t SplitDirectionAndSize::height() const {
  return direction == SplitDirection::Vertical ? first.rows + 1 + second.rows : first.rows;
}

TerminalSize SplitDirectionAndSize::size() const {
  TerminalSize out;
  out.cols = width();
  out.rows = height();
  // A first side of 40 columns and 400 pixels has 10-pixel cells, so 40 + 1 + 39 columns make 800
  // pixels, divider included.
  out.pixel_width =
      detail::saturating_mul(out.cols, first.pixel_width / detail::at_least_one(first.cols));
  out.pixel_height =
      detail::saturating_mul(out.rows, first.pixel_height / detail::at_least_one(first.rows));
  out.dpi = first.dpi;
  return out;
}

std::string PositionedPane::debug_string() const {
  return fmt::format(
      "PositionedPane {{ index: {}, is_active: {}, left: {}, top: {}, width: {}, height: {}, "
      "pane_id: {} }}",
      index, is_active, left, top, width, height, pane ? pane->pane_id() : 0);
}

}  // namespace mux
