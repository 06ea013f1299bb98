#pragma once

// Text with escape sequences turned into a row of styled cells, for the tab
// bar's titles, buttons and status areas and for overlay labels. SGR sets
// the pen (a default colour means the caller's), the first CR or LF ends the
// text, every other sequence is dropped; a double-width grapheme is
// followed by a blank cell in its attributes.
//
//   auto line = parse_status_text("\x1b[1mbold\x1b[0m plain", bar_attributes);

#include <span>
#include <string_view>
#include <vector>

#include "cell/cell.h"
#include "surface/line/line.h"

namespace gui::tab_bar {

using CellRow = std::vector<cell::Cell>;

CellRow status_text_row(std::string_view text, const cell::CellAttributes& base);
surface::Line parse_status_text(std::string_view text, const cell::CellAttributes& base);

// The cells side by side, each continuation blank of a wide cell included.
surface::Line line_from_cells(std::span<const cell::Cell> cells);

}  // namespace gui::tab_bar
