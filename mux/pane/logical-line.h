#pragma once

// One line of text as the program wrote it, before the terminal wrapped it:
// the wrapped rows in order, the rows joined into one line, and the stable
// row of the first one.

#include <cstddef>
#include <utility>
#include <vector>

#include "mux/pane/pane-types.h"
#include "surface/line/line.h"

namespace mux {

struct LogicalLine {
  std::vector<surface::Line> physical_lines;  // never empty when built by a pane
  surface::Line logical{0};
  StableRowIndex first_row = 0;

  // The column in `logical` of (column `x`, row `y`); a row before
  // `first_row` gives 0, a row after the last the column plus the whole
  // length.
  std::size_t xy_to_logical_x(std::size_t x, StableRowIndex y) const;

  // The row and column of a column of `logical`; past the end, the last row
  // and a column beyond its end. `physical_lines` must not be empty.
  std::pair<StableRowIndex, std::size_t> logical_x_to_physical_coord(std::size_t x) const;
};

}  // namespace mux
