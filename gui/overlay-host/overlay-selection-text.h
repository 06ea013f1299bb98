#pragma once

// The text of a selection on a pane, as it goes to the clipboard: the
// selected columns of each row, rows joined by wrapping run together,
// logical lines separated by one "\n", and the trailing white space of each
// logical line dropped.

#include <string>

#include "gui/selection/selection-range.h"
#include "mux/pane/pane.h"

namespace gui::overlay_host {

std::string overlay_selection_text(const mux::Pane& pane, const selection::SelectionRange& range,
                                   bool rectangular);

}  // namespace gui::overlay_host
