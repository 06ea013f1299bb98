#pragma once

// Whether a cell belongs to a word for double-click selection: a cell of
// several characters always does; a cell of one character does unless the
// current configuration's selection_word_boundary holds it; an empty cell
// never does. Any thread; the configuration is read at every call, so a
// reload applies to the next double-click.

#include <string_view>

namespace gui::selection {

bool is_selection_word_char(std::string_view cell_text);
// The same against a given boundary text.
bool is_selection_word_char(std::string_view cell_text, std::string_view boundary);

}  // namespace gui::selection
