/*
 * Walks the visible cells of either line form: advance takes the next cell from the cursor if
 * there is one, else from the span, and an empty current_ marks the end.
 */
#include "surface/line/cell-ref.h"

namespace surface {

cell::Cell CellRef::to_cell() const {
  if (cell_) return *cell_;
  return cell::Cell::new_grapheme_with_width(text_, width_, *attrs_);
}

VisibleCellIterator::VisibleCellIterator(std::span<const cell::Cell> cells) : cells_(cells) {
  advance();
}

VisibleCellIterator::VisibleCellIterator(const ClusteredLine& line) : cursor_(std::in_place, line) {
  advance();
}

void VisibleCellIterator::advance() {
  if (cursor_) {
    ClusteredCell c;
    if (cursor_->next(c)) {
      current_.emplace(c);
    } else {
      current_.reset();
    }
    return;
  }
  if (next_index_ >= cells_.size()) {
    current_.reset();
    return;
  }
  const cell::Cell& c = cells_[next_index_];
  current_.emplace(c, next_index_);
  const std::size_t w = c.width();
  // Skips the columns a wide cell covers; a width of 0 still steps by one, so the walk ends.
  next_index_ += w >= 2 ? w : 1;
}

}  // namespace surface
