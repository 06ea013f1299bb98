// Coordinates between a logical line and its physical rows.

#include "mux/pane/logical-line.h"

namespace mux {

std::size_t LogicalLine::xy_to_logical_x(std::size_t x, StableRowIndex y) const {
  if (y < first_row) return 0;
  std::size_t offset = 0;
  StableRowIndex row = first_row;
  for (const surface::Line& line : physical_lines) {
    // With rows of 80 and 20 cells from row 100, column 5 of row 101 gives 85.
    if (row == y) return x + offset;
    offset += line.len();
    ++row;
  }
  return x + offset;
}

std::pair<StableRowIndex, std::size_t> LogicalLine::logical_x_to_physical_coord(
    std::size_t x) const {
  std::size_t offset = 0;
  StableRowIndex row = first_row;
  for (const surface::Line& line : physical_lines) {
    // The strict comparison puts a boundary column on the next row: after an 80-cell row 100, 80
    // is column 0 of row 101.
    if (x < offset + line.len()) return {row, x - offset};
    offset += line.len();
    ++row;
  }
  // With 100 cells in all, 110 gives column 30 of row 101.
  std::size_t last_offset = offset - physical_lines.back().len();
  return {row - 1, x - last_offset};
}

}  // namespace mux
