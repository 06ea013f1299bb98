#pragma once

// Device queries and their answers: attributes, status and cursor
// position reports, and XTGETTCAP.

#include <string>
#include <string_view>
#include <vector>

#include "term/terminal/terminal-state.h"

namespace term {

void perform_csi_device(TerminalState& state, const escape_parser::csi::Device& device);
// The cursor position report (CSI 6 n); failures to write are dropped.
void report_cursor_position(const CursorScroll& state, AnswerWriter& answers);
// XTGETTCAP: one answer per name, from the built-in terminfo entry; the
// name capability is the program's name.
void perform_xt_get_tcap(std::string_view term_program, AnswerWriter& answers,
                         const std::vector<std::string>& names);

}  // namespace term
