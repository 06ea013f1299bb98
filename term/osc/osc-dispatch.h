#pragma once

// Operating system commands: titles, colours, the clipboard, hyperlinks,
// the working directory, notifications and the iTerm2 commands.

#include "term/terminal/terminal-state.h"

namespace term {

void perform_osc(TerminalState& state, const escape_parser::osc::OperatingSystemCommand& osc);

}  // namespace term
