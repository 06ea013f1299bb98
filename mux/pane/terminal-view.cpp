// Reading and visiting a terminal model's active screen for a pane.

#include "mux/pane/terminal-view.h"

#include <algorithm>

#include "mux/local/logical-scan.h"

namespace mux {
namespace {

// The stable row of the top visible row.
StableRowIndex physical_top(const term::Screen& screen) {
  return screen.visible_row_to_stable_row(0);
}

term::StableRowRange stable(RowRange range) { return {range.start, range.end}; }

}  // namespace

// The terminal counts the cursor's row from the top of the visible screen, while panes speak in
// stable rows, so the two are added: a top row of 100 and a cursor on row 5 give 105. A row below
// 0 counts as 0.
StableCursorPosition terminal_cursor_position(const term::TerminalState& terminal) {
  const term::Screen& screen = terminal.active_screen();
  const term::CursorPosition& cursor = terminal.cursor_pos();
  const auto rows = static_cast<StableRowIndex>(screen.physical_rows());
  StableCursorPosition position;
  position.x = cursor.x;
  position.y = physical_top(screen) + std::clamp<StableRowIndex>(cursor.y, 0, rows);
  position.shape = cursor.shape;
  position.visibility = cursor.visibility;
  return position;
}

RangeSet terminal_changed_since(const term::TerminalState& terminal, RowRange range,
                                SequenceNo seqno) {
  RangeSet changed;
  const term::Screen& screen = terminal.active_screen();
  const term::PhysRowRange rows = screen.stable_range(stable(range));
  // Cut at the number of lines held, so that line(i) is not asked for a row past the last one.
  const std::size_t end = std::min(rows.end, screen.line_count());
  for (std::size_t i = rows.start; i < end; ++i) {
    const SequenceNo line_seqno = screen.line(i).seqno();
    // With a `seqno` of 5, lines numbered 6 and 0 are reported and one numbered 5 is not. The rows
    // go in ascending, so neighbours merge into one range.
    if (line_seqno == 0 || line_seqno > seqno) changed.add(screen.phys_to_stable_row_index(i));
  }
  return changed;
}

void visit_terminal_lines(
    term::TerminalState& terminal, RowRange range,
    const std::function<void(StableRowIndex, std::span<surface::Line*>)>& visit) {
  term::Screen& screen = terminal.active_screen();
  const term::PhysRowRange rows = screen.stable_range(stable(range));
  const std::size_t end = std::min(rows.end, screen.line_count());
  std::vector<surface::Line*> lines;
  // The pointers lead to the screen's own lines, so what the visitor changes is changed in the
  // terminal. They are for use during the visit only, while the caller's lock keeps the lines in
  // place.
  for (std::size_t i = rows.start; i < end; ++i) lines.push_back(&screen.line_mut(i));
  // Reached for an empty range too: the visitor is then called with an empty span and has to cope
  // with it.
  visit(screen.phys_to_stable_row_index(rows.start), lines);
}

// Goes through the mutable visit, which is why a plain read takes a non-const terminal. The visit
// ends before this returns, so the lambda may fill `out` by reference.
std::pair<StableRowIndex, std::vector<surface::Line>> copy_terminal_lines(
    term::TerminalState& terminal, RowRange range) {
  std::pair<StableRowIndex, std::vector<surface::Line>> out;
  visit_terminal_lines(terminal, range, [&](StableRowIndex first, std::span<surface::Line*> lines) {
    out.first = first;
    out.second.reserve(lines.size());
    for (surface::Line* line : lines) out.second.push_back(*line);
  });
  return out;
}

void visit_terminal_logical_lines(
    term::TerminalState& terminal, RowRange range,
    const std::function<bool(RowRange, std::span<surface::Line*>)>& visit) {
  (void)scan_logical_lines(
      terminal.active_screen(), range, std::nullopt,
      [&](StableRowIndex first, StableRowIndex past, std::span<surface::Line*> lines) {
        // The visitor's true and false become the scan's own steps, and `past` is the row after
        // the last, as RowRange expects.
        return visit(RowRange{first, past}, lines) ? ScanStep::Continue : ScanStep::Stop;
      });
}

RenderableDimensions terminal_dimensions(const term::TerminalState& terminal) {
  const term::Screen& screen = terminal.active_screen();
  RenderableDimensions d;
  d.cols = screen.physical_cols();
  d.viewport_rows = screen.physical_rows();
  // The same count that bounds the physical indices in the functions above, so it covers the lines
  // on view as well as those scrolled off.
  d.scrollback_rows = screen.line_count();
  d.scrollback_top = static_cast<StableRowIndex>(screen.stable_row_index_offset());
  d.physical_top = physical_top(screen);
  d.dpi = screen.dpi();
  d.pixel_width = terminal.pixel_width;
  d.pixel_height = terminal.pixel_height;
  d.reverse_video = terminal.modes.reverse_video_mode;
  return d;
}

}  // namespace mux
