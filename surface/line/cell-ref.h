#pragma once

// One visible cell of a line, whichever form the line is stored in, and the
// walk over the visible cells in column order.

#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "cell/cell.h"
#include "surface/line/clustered-line.h"

namespace surface {

class SipHasher13;

class CellRef {
 public:
  // A cell of the plain form at its column.
  CellRef(const cell::Cell& c, std::size_t column) : cell_(&c), column_(column) {}
  // A cell decoded from the clustered form.
  explicit CellRef(const ClusteredCell& c)
      : text_(c.text), attrs_(c.attrs), column_(c.column), width_(c.width) {}

  std::size_t cell_index() const { return column_; }
  std::string_view str() const { return cell_ ? cell_->str() : text_; }
  std::size_t width() const { return cell_ ? cell_->width() : width_; }
  const cell::CellAttributes& attrs() const { return cell_ ? cell_->attrs() : *attrs_; }
  cell::Presentation presentation() const { return cell::grapheme_presentation(str()); }
  cell::Cell to_cell() const;
  // Feeds the text, a 0xFF separator and every attribute value.
  void feed_shape_digest(SipHasher13& hasher) const;

 private:
  const cell::Cell* cell_ = nullptr;
  std::string_view text_;
  const cell::CellAttributes* attrs_ = nullptr;
  std::size_t column_ = 0;
  std::size_t width_ = 1;
};

class VisibleCellIterator {
 public:
  using value_type = CellRef;
  using difference_type = std::ptrdiff_t;

  VisibleCellIterator() = default;
  explicit VisibleCellIterator(std::span<const cell::Cell> cells);
  explicit VisibleCellIterator(const ClusteredLine& line);

  const CellRef& operator*() const { return *current_; }
  const CellRef* operator->() const { return &*current_; }
  VisibleCellIterator& operator++() {
    advance();
    return *this;
  }
  void operator++(int) { advance(); }
  friend bool operator==(const VisibleCellIterator& it, std::default_sentinel_t) {
    return !it.current_;
  }

 private:
  void advance();

  std::span<const cell::Cell> cells_;
  std::size_t next_index_ = 0;
  std::optional<ClusteredCellCursor> cursor_;
  std::optional<CellRef> current_;
};

// The visible cells as a range for range-for loops.
class VisibleCells {
 public:
  explicit VisibleCells(VisibleCellIterator begin) : begin_(begin) {}
  VisibleCellIterator begin() const { return begin_; }
  std::default_sentinel_t end() const { return {}; }

 private:
  VisibleCellIterator begin_;
};

}  // namespace surface
