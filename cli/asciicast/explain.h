#pragma once

// The explanation of a recording: the actions decoded from what was sent to
// the terminal, printable runs joined into one item, and the terminal's
// answers, byte strings followed by their actions one per line.
//
//   std::string text = sent_explanation(actions);   // "> SENT\n\tPrint(\"hi\")\n..."

#include <string>
#include <string_view>
#include <vector>

#include "escape-parser/parser/action.h"
#include "escape-parser/parser/parser.h"

namespace cli::asciicast {

// `text` between double quotes; quote and backslash escaped, tab, CR, LF and
// NUL as \t \r \n \0, other controls and combining characters as \u{hex}.
std::string debug_quoted(std::string_view text);

// "> SENT\n" and one tab-indented line per item.
std::string sent_explanation(const std::vector<escape_parser::Action>& actions);

// The lines of one received chunk: its bytes as a debug string (invalid
// UTF-8 replaced), then each action `parser` makes of them.
std::string received_lines(std::string_view bytes, escape_parser::Parser& parser);

}  // namespace cli::asciicast
