#pragma once

// The texts a script reads from a pane: the last rows of its screen as plain
// text, as logical lines or with escape sequences, and the text of a region
// of stable rows (a semantic zone). Rows are stable row indices.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "mux/pane/logical-line.h"
#include "mux/pane/pane.h"
#include "surface/line/line.h"
#include "term/screen/semantic-zone.h"

namespace lua_api {

// The `rows` rows (default: the screen's height) that end at the bottom of
// the screen, whatever a view has scrolled to; saturates at the limits.
mux::RowRange screen_row_range(const mux::RenderableDimensions& dimensions,
                               std::optional<std::size_t> rows);

// `text` without Unicode white space at its end.
void trim_white_space_end(std::string& text);

// The lines' visible text, one line per row; trailing white space is trimmed
// from the text so far after each row, so blank rows vanish and the text
// never ends with a line feed.
std::string text_of_lines(std::span<const surface::Line> lines);
// The same over the joined text of each logical line.
std::string text_of_logical_lines(std::span<const mux::LogicalLine> lines);

// The text of the cells from (start_y, start_x) through (end_y, end_x).
// Rows that wrapped join without a line feed; the last row of each logical
// line loses its trailing white space. Reversed columns on one row still
// select the cells between them. The zone's type is not used.
std::string text_of_region(const mux::Pane& pane, const term::SemanticZone& zone);

}  // namespace lua_api
