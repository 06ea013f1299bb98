#pragma once

// DECRQM: the answer to CSI ? n $ p (DEC private) and CSI n $ p (ANSI),
// ESC [ [?] n ; status $ y with status 0 (not recognized), 1 (set),
// 2 (reset) or 3 (permanently set).

#include "escape-parser/csi/mode.h"
#include "term/terminal/terminal-state.h"

namespace term {

void answer_dec_private_mode_query(TerminalState& state,
                                   const escape_parser::csi::DecPrivateMode& mode);
void answer_terminal_mode_query(TerminalState& state, const escape_parser::csi::TerminalMode& mode);

}  // namespace term
