#pragma once

// A pasted text laid out as the terminal will show it, for the local echo:
// each line broken into rows of at most `width` columns between words (the
// breaks chosen for the evenest rows, a word longer than a row split), and
// the trailing spaces of every row removed. A text that fits and has no
// line feed only loses its trailing spaces.
//
//   wrap_paste("alpha beta  ", 40) == {"alpha beta"}

#include <string>
#include <string_view>
#include <vector>

namespace mux_client {

std::vector<std::string> wrap_paste(std::string_view text, std::size_t width);

}  // namespace mux_client
