#pragma once

// The CSI mode functions: set, reset, save, restore and query of the ANSI
// and DEC private modes and the xterm key modes.

#include "term/terminal/terminal-state.h"

namespace term {

void perform_csi_mode(TerminalState& state, const escape_parser::csi::Mode& mode);

}  // namespace term
