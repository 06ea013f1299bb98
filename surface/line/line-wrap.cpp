// Lines made from other lines: copies of columns, split tails and rows
// wrapped to a width.

#include <algorithm>

#include "surface/line/line.h"

namespace surface {

// Keeps the cells whose first column lies in [start, end). A wide cell is taken or left whole, so
// the copy can be longer than the range: columns 2 to 4 with a two-column cell at 3 give three
// cells. Flags and zones are not copied.
Line Line::copy_columns(std::size_t start, std::size_t end) const {
  Line line;
  line.seqno_ = seqno_;
  VecStorage storage;
  for (const CellRef& c : visible_cells()) {
    if (c.cell_index() >= end) break;
    if (c.cell_index() < start) continue;
    storage.cells.push_back(c.to_cell());
    // Spaces stand in for the further columns of a wide cell, so that vector index and column stay
    // equal.
    for (std::size_t i = 1; i < c.width(); ++i) {
      storage.cells.push_back(cell::Cell::new_grapheme(" ", c.attrs()));
    }
  }
  line.cells_ = std::move(storage);
  return line;
}

Line Line::split_tail(std::size_t column, std::uint64_t seqno) {
  std::vector<cell::Cell>& cells = make_vec().cells;
  // A column past the end gives an empty tail.
  const std::size_t at = std::min(column, cells.size());
  Line tail;
  tail.seqno_ = seqno;
  tail.bits_ = bits_;
  VecStorage storage;
  storage.cells.assign(std::make_move_iterator(cells.begin() + at),
                       std::make_move_iterator(cells.end()));
  cells.erase(cells.begin() + at, cells.end());
  tail.cells_ = std::move(storage);
  return tail;
}

std::vector<Line> Line::wrap_to_width(std::size_t width, std::uint64_t seqno) && {
  std::vector<CellRef> cells;
  std::optional<std::size_t> last_text;
  for (const CellRef& c : visible_cells()) {
    if (c.str() != " ") last_text = cells.size();
    cells.push_back(c);
  }
  std::vector<Line> rows;
  if (!last_text) {
    rows.push_back(std::move(*this));
    return rows;
  }
  // `last_text` is an index into `cells`, not a column; the two differ after a wide cell.
  cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(*last_text + 1), cells.end());

  std::size_t offset = 0;
  for (const CellRef& c : cells) {
    // With width 4, a row of 3 columns cannot take a two-column cell (5 > 4), so a new row starts
    // and the old one is marked as wrapped.
    if (rows.empty() || rows.back().len() + c.width() > width) {
      if (!rows.empty()) rows.back().set_last_cell_was_wrapped(true, seqno);
      offset = c.cell_index();
      rows.emplace_back(seqno);
    }
    rows.back().write_grapheme(c.cell_index() - offset, c.str(), c.width(), c.attrs(), seqno);
  }
  return rows;
}

}  // namespace surface
