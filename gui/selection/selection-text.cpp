// Selected rows to text, and to lines.

#include "gui/selection/selection-text.h"

#include <algorithm>

#include "utf8/white-space.h"

namespace gui::selection {
namespace {

// Calls `on_logical_line(line, previous_row_wrapped)` before the rows of
// each logical line the selection touches, then `on_row(row, columns,
// last_of_logical_line)` for each of its selected rows.
template <class OnLogicalLine, class OnRow>
void walk_selected_rows(const Selection& selection, const mux::Pane& pane,
                        OnLogicalLine on_logical_line, OnRow on_row) {
  if (!selection.range) return;
  const SelectionRange range = selection.range->normalize();
  bool last_was_wrapped = false;
  for (const auto& line : pane.get_logical_lines({range.start.y, range.end.y + 1})) {
    on_logical_line(line, last_was_wrapped);
    for (std::size_t i = 0; i < line.physical_lines.size(); ++i) {
      const mux::StableRowIndex y = line.first_row + static_cast<mux::StableRowIndex>(i);
      if (y < range.start.y || y > range.end.y) continue;
      const surface::Line& row = line.physical_lines[i];
      const ColumnRange cols = range.cols_for_row(y, selection.rectangular, kUnbounded);
      on_row(row, cols, i + 1 == line.physical_lines.size());
      // Wrapped when the selection reaches the row's last cell and that
      // cell carries the wrap mark.
      last_was_wrapped = false;
      if (row.len() > 0 && !cols.empty()) {
        const std::size_t last_col = cols.end - 1;
        const std::size_t last_index = row.len() - 1;
        if (last_col >= last_index) {
          auto c = row.get_cell(std::min(last_col, last_index));
          last_was_wrapped = c && c->attrs().wrapped();
        }
      }
    }
  }
}

}  // namespace

std::string selection_text(const Selection& selection, const mux::Pane& pane) {
  std::string text;
  walk_selected_rows(
      selection, pane,
      [&](const mux::LogicalLine&, bool previous_wrapped) {
        if (!text.empty() && !previous_wrapped) text += '\n';
      },
      [&](const surface::Line& row, const ColumnRange& cols, bool last) {
        const std::string part = row.columns_as_str(cols.start, cols.end);
        text += last ? utf8::trim_trailing_white_space(part) : part;
      });
  return text;
}

std::vector<surface::Line> selection_lines(const Selection& selection, const mux::Pane& pane) {
  std::vector<surface::Line> lines;
  walk_selected_rows(
      selection, pane,
      [&](const mux::LogicalLine& line, bool previous_wrapped) {
        if (lines.empty() || !previous_wrapped) {
          const std::uint64_t seqno =
              line.physical_lines.empty() ? 0 : line.physical_lines.front().seqno();
          lines.push_back(surface::Line::with_width(0, seqno));
        }
      },
      [&](const surface::Line& row, const ColumnRange& cols, bool last) {
        surface::Line part = row.copy_columns(cols.start, cols.end);
        if (last) part.trim_trailing_blanks(part.seqno());
        surface::Line& into = lines.back();
        into.append_line(std::move(part), into.seqno());
      });
  return lines;
}

}  // namespace gui::selection
