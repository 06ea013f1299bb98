#pragma once

// The plain text of a selection: rows that the terminal wrapped are joined
// without a newline, logical lines are separated by one, and blanks at the
// end of a logical line are dropped (inner ones kept). Nothing selected
// gives the empty string.
//
// selection_lines is the same walk keeping the cells: one line per logical
// line, with colours and attributes, for rendering as escape sequences.

#include <string>
#include <vector>

#include "gui/selection/selection.h"
#include "mux/pane/pane.h"
#include "surface/line/line.h"

namespace gui::selection {

std::string selection_text(const Selection& selection, const mux::Pane& pane);
std::vector<surface::Line> selection_lines(const Selection& selection, const mux::Pane& pane);

}  // namespace gui::selection
