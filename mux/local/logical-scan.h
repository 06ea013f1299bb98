#pragma once

// Logical lines on a terminal screen: runs of rows in which every row but
// the last ends wrapped, at most 1024 cells (the first row is always taken,
// however long; a run cut there goes on as the next logical line). A scan
// over a stable-row range starts at the logical line holding the range's
// first row (walking back at most 1024 cells), visits each logical line
// that touches the range, oldest first, and may extend past the range's end
// to finish the last one.
//
// A visitor may pause the scan: it then returns the row to resume from, so
// that a long scan can release the terminal between turns.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>

#include "mux/pane/pane-types.h"
#include "surface/line/line.h"
#include "term/screen/screen.h"

namespace mux {

inline constexpr std::size_t kMaxLogicalLineCells = 1024;

enum class ScanStep : std::uint8_t { Continue, Stop, Pause };

// Gets the logical line's first stable row, the row just past its last one,
// and its physical lines.
using LogicalLineVisitor =
    std::function<ScanStep(StableRowIndex first, StableRowIndex past, std::span<surface::Line*>)>;

// Runs the scan (from the start, or from `resume`); the row to resume from
// when the visitor paused with rows left, else none.
std::optional<StableRowIndex> scan_logical_lines(term::Screen& screen, RowRange range,
                                                 std::optional<StableRowIndex> resume,
                                                 const LogicalLineVisitor& visit);

}  // namespace mux
