#pragma once

// The Pane operations that read or visit the active screen of a terminal
// model, shared by every pane that owns one (local panes, in-process panes).
// The caller holds the lock that guards the terminal for the whole call.

#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "mux/pane/pane-types.h"
#include "mux/rangeset/range-set.h"
#include "surface/line/line.h"
#include "term/terminal/terminal-state.h"

namespace mux {

// The cursor with its row as a stable row index.
StableCursorPosition terminal_cursor_position(const term::TerminalState& terminal);

// Rows of `range` whose line changed after `seqno`; a line whose own number
// is 0 always counts as changed.
RangeSet terminal_changed_since(const term::TerminalState& terminal, RowRange range,
                                SequenceNo seqno);

// Calls `visit` once with the first stable row of the range that exists and
// the lines from there on.
void visit_terminal_lines(
    term::TerminalState& terminal, RowRange range,
    const std::function<void(StableRowIndex, std::span<surface::Line*>)>& visit);

// Copies of the lines `visit_terminal_lines` would visit.
std::pair<StableRowIndex, std::vector<surface::Line>> copy_terminal_lines(
    term::TerminalState& terminal, RowRange range);

// Each logical line touching the range, oldest first, until `visit` answers
// false.
void visit_terminal_logical_lines(
    term::TerminalState& terminal, RowRange range,
    const std::function<bool(RowRange, std::span<surface::Line*>)>& visit);

RenderableDimensions terminal_dimensions(const term::TerminalState& terminal);

}  // namespace mux
