// Selected rows to text.

#include "gui/selection/selection-text.h"

#include <algorithm>

#include "utf8/white-space.h"

namespace gui::selection {

std::string selection_text(const Selection& selection, const mux::Pane& pane) {
  if (!selection.range) return {};
  const SelectionRange range = selection.range->normalize();
  std::string text;
  bool last_was_wrapped = false;
  for (const auto& line : pane.get_logical_lines({range.start.y, range.end.y + 1})) {
    if (!text.empty() && !last_was_wrapped) text += '\n';
    for (std::size_t i = 0; i < line.physical_lines.size(); ++i) {
      const mux::StableRowIndex y = line.first_row + static_cast<mux::StableRowIndex>(i);
      if (y < range.start.y || y > range.end.y) continue;
      const surface::Line& row = line.physical_lines[i];
      const ColumnRange cols = range.cols_for_row(y, selection.rectangular, kUnbounded);
      const std::string part = row.columns_as_str(cols.start, cols.end);
      if (i + 1 < line.physical_lines.size()) {
        text += part;
      } else {
        text += utf8::trim_trailing_white_space(part);
      }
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
  return text;
}

}  // namespace gui::selection
