#include "gui/tab-bar/status-text.h"

#include "escape-parser/parser/status-text-sink.h"

namespace gui::tab_bar {

CellRow status_text_row(std::string_view text, const cell::CellAttributes& base) {
  CellRow row;
  for (cell::Cell& c : escape_parser::status_text_cells(text, base)) {
    const std::size_t w = c.width();
    cell::Cell blank = cell::Cell::new_grapheme(" ", c.attrs());
    row.push_back(std::move(c));
    for (std::size_t i = 1; i < w; ++i) row.push_back(blank);
  }
  return row;
}

surface::Line parse_status_text(std::string_view text, const cell::CellAttributes& base) {
  const CellRow row = status_text_row(text, base);
  return line_from_cells(row);
}

surface::Line line_from_cells(std::span<const cell::Cell> cells) {
  surface::Line line = surface::Line::with_width(cells.size(), 0);
  std::size_t x = 0;
  while (x < cells.size()) {
    const std::size_t w = std::max<std::size_t>(cells[x].width(), 1);
    line.set_cell(x, cells[x], 0);
    // A wide cell cut off at the end keeps the room it has.
    if (x + w > cells.size()) break;
    // The blanks after a wide cell belong to it; set_cell has written them.
    x += w;
  }
  return line;
}

}  // namespace gui::tab_bar
