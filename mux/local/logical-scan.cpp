// The scan over the logical lines of a screen.

#include "mux/local/logical-scan.h"

#include <vector>

namespace mux {
namespace {

// Back from the converted start while the row before ends wrapped, within
// the cell limit.
std::size_t start_row(const term::Screen& screen, RowRange range, term::PhysRowRange rows) {
  if (!screen.stable_row_to_phys(range.start) || rows.start == 0) return rows.start;
  std::size_t start = rows.start;
  std::size_t cells = 0;
  while (start > 0) {
    const surface::Line& before = screen.line(start - 1);
    if (!before.last_cell_was_wrapped()) break;
    cells += before.len();
    if (cells > kMaxLogicalLineCells) break;
    --start;
  }
  return start;
}

// The row past the logical line that starts at `row`.
std::size_t logical_line_end(const term::Screen& screen, std::size_t row) {
  const std::size_t count = screen.line_count();
  std::size_t cells = screen.line(row).len();
  std::size_t end = row + 1;
  while (end < count && screen.line(end - 1).last_cell_was_wrapped() &&
         cells + screen.line(end).len() <= kMaxLogicalLineCells) {
    cells += screen.line(end).len();
    ++end;
  }
  return end;
}

}  // namespace

std::optional<StableRowIndex> scan_logical_lines(term::Screen& screen, RowRange range,
                                                 std::optional<StableRowIndex> resume,
                                                 const LogicalLineVisitor& visit) {
  const std::size_t count = screen.line_count();
  if (count == 0) return std::nullopt;
  const term::PhysRowRange rows = screen.stable_range({range.start, range.end});
  const auto top = static_cast<StableRowIndex>(screen.stable_row_index_offset());

  std::size_t row = 0;
  if (resume) {
    // Lines that left the scrollback meanwhile are gone; go on with the oldest.
    row = *resume < top ? 0 : std::min(static_cast<std::size_t>(*resume - top), count);
    if (row >= rows.end) return std::nullopt;
  } else {
    row = start_row(screen, range, rows);
  }

  std::vector<surface::Line*> lines;
  do {
    if (row >= count) break;
    const std::size_t end = logical_line_end(screen, row);
    const StableRowIndex first = screen.phys_to_stable_row_index(row);
    const StableRowIndex past = screen.phys_to_stable_row_index(end);
    if (past < range.start) {
      row = end;
      continue;
    }
    if (first > range.end) break;
    lines.clear();
    for (std::size_t i = row; i < end; ++i) lines.push_back(&screen.line_mut(i));
    const ScanStep step = visit(first, past, lines);
    row = end;
    if (step == ScanStep::Stop) return std::nullopt;
    if (step == ScanStep::Pause) {
      if (row < rows.end) return screen.phys_to_stable_row_index(row);
      return std::nullopt;
    }
  } while (row < rows.end);
  return std::nullopt;
}

}  // namespace mux
