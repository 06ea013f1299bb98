// Selection text over the pane's logical lines.

#include "gui/overlay-host/overlay-selection-text.h"

#include "utf8/decode.h"
#include "utf8/white-space.h"

namespace gui::overlay_host {
namespace {

void trim_trailing_space(std::string& text) {
  while (!text.empty()) {
    // Back to the start of the last character.
    std::size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    const auto chars = utf8::decode_lossy(std::string_view(text).substr(start));
    if (chars.size() != 1 || !utf8::is_white_space(chars.front())) break;
    text.resize(start);
  }
}

}  // namespace

std::string overlay_selection_text(const mux::Pane& pane, const selection::SelectionRange& range,
                                   bool rectangular) {
  const selection::SelectionRange sel = range.normalize();
  const std::size_t cols = pane.get_dimensions().cols;
  std::string text;
  bool last_was_wrapped = false;
  pane.for_each_logical_line_in_range_mut(
      {sel.start.y, sel.end.y + 1},
      [&](mux::RowRange rows, std::span<surface::Line*> lines) {
        if (!text.empty() && !last_was_wrapped) text += '\n';
        for (std::size_t i = 0; i < lines.size(); ++i) {
          const mux::StableRowIndex row = rows.start + static_cast<mux::StableRowIndex>(i);
          if (row < sel.start.y || row > sel.end.y) continue;
          const surface::Line& line = *lines[i];
          const selection::ColumnRange picked = sel.cols_for_row(row, rectangular, cols);
          std::string part = picked.empty() ? std::string() : line.columns_as_str(picked.start, picked.end);
          if (i + 1 == lines.size()) trim_trailing_space(part);
          text += part;
          const std::size_t len = line.len();
          const std::size_t last_col = picked.end == 0 ? 0 : picked.end - 1;
          last_was_wrapped = false;
          if (len > 0 && last_col >= len - 1) {
            const auto cell = line.get_cell(std::min(last_col, len - 1));
            last_was_wrapped = cell && cell->attrs().wrapped();
          }
        }
        return true;
      });
  return text;
}

}  // namespace gui::overlay_host
