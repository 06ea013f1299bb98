#pragma once

// tmux's backslash escaping of names, messages and pane output: octal
// escapes (\015), C escapes (\n, \t, \E ...), control (\^A) and meta (\M-a)
// forms. Incomplete escapes at the end of the text contribute nothing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "escape-parser/tmux-cc/error-support.h"

namespace escape_parser::tmux_cc {

using Bytes = std::vector<std::uint8_t>;

// The bytes `text` stands for; an unknown escape fails with a StringErr.
ParseResult<Bytes> unescape_to_bytes(std::string_view text);

// The same, for text that must come out as UTF-8.
ParseResult<std::string> unescape_to_string(std::string_view text);

}  // namespace escape_parser::tmux_cc
