// Selected columns of a row.

#include "gui/selection/selection-range.h"

#include <algorithm>

namespace gui::selection {
namespace {

std::size_t plus_one(std::size_t c) { return c == kUnbounded ? c : c + 1; }

ColumnRange within_row(const SelectionX& a, const SelectionX& b) {
  if (!a.cell) return b.cell ? ColumnRange{0, plus_one(*b.cell)} : ColumnRange{};
  if (b.cell && *a.cell <= *b.cell) return {*a.cell, plus_one(*b.cell)};
  return {b.cell.value_or(0), plus_one(*a.cell)};
}

}  // namespace

SelectionRange SelectionRange::normalize() const {
  if (end.y < start.y) return {end, start};
  return *this;
}

ColumnRange SelectionRange::cols_for_row(std::int64_t row, bool rectangular,
                                         std::size_t cols) const {
  const SelectionRange n = normalize();
  if (row < n.start.y || row > n.end.y) return {};
  ColumnRange out;
  if (rectangular || n.start.y == n.end.y) {
    out = within_row(n.start.x, n.end.x);
  } else if (row == n.start.y) {
    out = {n.start.x.cell.value_or(0), kUnbounded};
  } else if (row == n.end.y) {
    out = n.end.x.cell ? ColumnRange{0, plus_one(*n.end.x.cell)} : ColumnRange{};
  } else {
    out = {0, kUnbounded};
  }
  out.end = std::min(out.end, cols);
  return out;
}

}  // namespace gui::selection
