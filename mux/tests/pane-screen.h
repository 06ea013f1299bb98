#pragma once

// What a pane shows, read through the Pane interface as the GUI reads it:
// the visible rows as text, how many cells at the start of a row are in
// reverse video, and the cursor's cell. For tests of panes whose output
// arrives through their output reader.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "mux/pane/pane.h"

namespace mux::testing {

// The visible rows, trailing blanks removed.
inline std::vector<std::string> visible_rows(const Pane& pane) {
  const RenderableDimensions d = pane.get_dimensions();
  auto [first, lines] = pane.get_lines(
      {d.physical_top, d.physical_top + static_cast<StableRowIndex>(d.viewport_rows)});
  std::vector<std::string> rows;
  for (const surface::Line& line : lines) {
    std::string text(line.as_str().view());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    rows.push_back(std::move(text));
  }
  return rows;
}

inline std::string visible_row(const Pane& pane, std::size_t row) {
  auto rows = visible_rows(pane);
  return row < rows.size() ? rows[row] : std::string();
}

// Cells from column 0 on, in a row, that are in reverse video.
inline std::size_t leading_reverse_cells(const Pane& pane, std::size_t row) {
  const RenderableDimensions d = pane.get_dimensions();
  const StableRowIndex stable = d.physical_top + static_cast<StableRowIndex>(row);
  auto [first, lines] = pane.get_lines({stable, stable + 1});
  if (lines.empty()) return 0;
  std::size_t count = 0;
  for (std::size_t column = 0;; ++column) {
    auto cell = lines.front().get_cell(column);
    if (!cell || !cell->attrs().reverse()) return count;
    ++count;
  }
}

// The cursor's column and visible row.
inline std::pair<std::size_t, std::size_t> cursor_cell(const Pane& pane) {
  const StableCursorPosition cursor = pane.get_cursor_position();
  const RenderableDimensions d = pane.get_dimensions();
  return {cursor.x, static_cast<std::size_t>(cursor.y - d.physical_top)};
}

}  // namespace mux::testing
