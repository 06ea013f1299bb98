// Selection gestures over a pane's text.

#include "gui/selection/selection-modes.h"

#include <algorithm>
#include <utility>

#include "gui/selection/word-char.h"

namespace gui::selection {
namespace {

using config::SelectionMode;

SelectionRange point(const SelectionCoordinate& at) { return {at, at}; }

// The logical line holding row `y`, if the pane has that row.
std::optional<mux::LogicalLine> logical_line_at(mux::StableRowIndex y, const mux::Pane& pane) {
  for (auto& line : pane.get_logical_lines({y, y + 1})) {
    const auto last = line.first_row + static_cast<mux::StableRowIndex>(line.physical_lines.size());
    if (!line.physical_lines.empty() && line.first_row <= y && y < last) return std::move(line);
  }
  return std::nullopt;
}

SelectionCoordinate cell(std::pair<mux::StableRowIndex, std::size_t> yx) {
  return {SelectionX::at(yx.second), yx.first};
}

// Orders (row, column) with before-zero first.
bool before(const SelectionCoordinate& a, const SelectionCoordinate& b) {
  if (a.y != b.y) return a.y < b.y;
  return a.x < b.x;
}

// One column left of `x`: column 0 and before-zero give before-zero.
SelectionX left_of(const SelectionX& x) {
  if (!x.cell || *x.cell == 0) return SelectionX::before_zero();
  return SelectionX::at(*x.cell - 1);
}

SelectionRange snap(SelectionMode mode, const SelectionCoordinate& at, const mux::Pane& pane) {
  switch (mode) {
    case SelectionMode::Word:
      return word_around(at, pane);
    case SelectionMode::Line:
      return line_around(at, pane);
    default:
      return zone_around(at, pane);
  }
}

}  // namespace

SelectionRange word_around(const SelectionCoordinate& at, const mux::Pane& pane) {
  if (!at.x.cell) return point(at);
  auto line = logical_line_at(at.y, pane);
  if (!line) return point(at);
  const std::size_t x = line->xy_to_logical_x(*at.x.cell, at.y);
  const auto word = line->logical.compute_double_click_range(
      x, [](std::string_view text) { return is_selection_word_char(text); });
  // A click off any word takes the cell itself.
  if (word.end <= word.start) return point(at);
  return {cell(line->logical_x_to_physical_coord(word.start)),
          cell(line->logical_x_to_physical_coord(word.end - 1))};
}

SelectionRange line_around(const SelectionCoordinate& at, const mux::Pane& pane) {
  auto line = logical_line_at(at.y, pane);
  if (!line) return point(at);
  const auto last = line->first_row + static_cast<mux::StableRowIndex>(line->physical_lines.size()) - 1;
  return {{SelectionX::at(0), line->first_row}, {SelectionX::at(kUnbounded), last}};
}

SelectionRange zone_around(const SelectionCoordinate& at, const mux::Pane& pane) {
  auto zones = pane.get_semantic_zones();
  if (!zones) return point(at);
  // The last zone starting at or before the coordinate.
  const term::SemanticZone* found = nullptr;
  for (const auto& zone : *zones) {
    const SelectionCoordinate start{SelectionX::at(zone.start_x), zone.start_y};
    if (before(at, start)) break;
    found = &zone;
  }
  if (found == nullptr) return point(at);
  const SelectionCoordinate end{SelectionX::at(found->end_x), found->end_y};
  if (before(end, at)) return point(at);
  return {{SelectionX::at(found->start_x), found->start_y}, end};
}

SelectionRange extend_with(const SelectionRange& self, const SelectionRange& other) {
  const SelectionRange a = self.normalize();
  const SelectionRange b = other.normalize();
  const bool other_first = before(b.start, a.start);
  const SelectionRange& first = other_first ? b : a;
  const SelectionRange& second = other_first ? a : b;
  return {first.start, second.end};
}

void start_selection(Selection& selection, SelectionMode mode, const SelectionCoordinate& at,
                     const mux::Pane& pane) {
  if (mode == SelectionMode::Cell || mode == SelectionMode::Block) {
    selection.range.reset();
    selection.origin = at;
    selection.rectangular = mode == SelectionMode::Block;
    return;
  }
  const SelectionRange range = snap(mode, at, pane);
  selection.origin = range.start;
  selection.range = range;
  selection.rectangular = false;
}

void extend_selection(Selection& selection, SelectionMode mode, const SelectionCoordinate& at,
                      const mux::Pane& pane) {
  if (mode == SelectionMode::Cell || mode == SelectionMode::Block) {
    const SelectionCoordinate origin = selection.origin.value_or(at);
    selection.origin = origin;
    selection.rectangular = mode == SelectionMode::Block;
    // The cell under the origin is selected when dragging forward, the one
    // under the pointer when dragging backward; the origin cell alone
    // selects nothing.
    if (origin.x.cell && origin.x == at.x && (mode == SelectionMode::Block || origin.y == at.y)) {
      selection.range.reset();
      return;
    }
    const bool forward = mode == SelectionMode::Block ? !(at.x < origin.x) : !before(at, origin);
    if (forward) {
      selection.range = SelectionRange{origin, {left_of(at.x), at.y}};
    } else {
      selection.range = SelectionRange{{left_of(origin.x), origin.y}, at};
    }
    return;
  }
  const SelectionRange end_part = snap(mode, at, pane);
  const SelectionCoordinate from = selection.origin.value_or(end_part.start);
  selection.range = extend_with(snap(mode, from, pane), end_part);
  selection.rectangular = false;
}

std::optional<mux::StableRowIndex> autoscroll_viewport(std::int64_t row, std::int64_t y_pixel_offset,
                                                       mux::StableRowIndex mouse_row,
                                                       std::optional<mux::StableRowIndex> viewport,
                                                       const mux::RenderableDimensions& dims) {
  if (row == 0 && y_pixel_offset < 0) return mouse_row - 1;
  if (row >= static_cast<std::int64_t>(dims.viewport_rows)) {
    return viewport.value_or(dims.physical_top) + 1;
  }
  return std::nullopt;
}

}  // namespace gui::selection
