#pragma once

// A pane's selection in stable rows and columns. Both ends are inclusive
// and may come in either order; a column may lie before column 0 (a drag
// left of the first column). The renderer asks which columns of a row are
// selected.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace gui::selection {

// A column, or before column 0 (none). None orders before every column.
struct SelectionX {
  std::optional<std::size_t> cell;

  static SelectionX before_zero() { return {}; }
  static SelectionX at(std::size_t column) { return {column}; }

  friend bool operator==(const SelectionX&, const SelectionX&) = default;
  friend std::strong_ordering operator<=>(const SelectionX& a, const SelectionX& b) {
    if (!a.cell || !b.cell) return a.cell.has_value() <=> b.cell.has_value();
    return *a.cell <=> *b.cell;
  }
};

struct SelectionCoordinate {
  SelectionX x;
  std::int64_t y = 0;

  friend bool operator==(const SelectionCoordinate&, const SelectionCoordinate&) = default;
};

// Columns [start, end) of one row; empty when start >= end.
struct ColumnRange {
  std::size_t start = 0;
  std::size_t end = 0;

  bool empty() const { return start >= end; }
  friend bool operator==(const ColumnRange&, const ColumnRange&) = default;
};

inline constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

struct SelectionRange {
  SelectionCoordinate start;
  SelectionCoordinate end;

  // The ends ordered by row (they swap only when the start's row is later).
  SelectionRange normalize() const;
  // The selected columns of `row`, their end limited to `cols`.
  ColumnRange cols_for_row(std::int64_t row, bool rectangular, std::size_t cols) const;
};

}  // namespace gui::selection
