#pragma once

// The CSI window functions: size and title reports, the title stack and
// the rectangle checksum.

#include "term/terminal/terminal-state.h"

namespace term {

void perform_csi_window(TerminalState& state, const escape_parser::csi::Window& window);

}  // namespace term
