#pragma once

// The plain text of a selection: rows that the terminal wrapped are joined
// without a newline, logical lines are separated by one, and blanks at the
// end of a logical line are dropped (inner ones kept). Nothing selected
// gives the empty string.

#include <string>

#include "gui/selection/selection.h"
#include "mux/pane/pane.h"

namespace gui::selection {

std::string selection_text(const Selection& selection, const mux::Pane& pane);

}  // namespace gui::selection
