#pragma once

// ESC sequences and device-control strings. A full reset, the tmux title
// and the device-control handler reach most parts of the terminal, so these
// take the whole of it.

#include "term/terminal/terminal-state.h"

namespace term {

void perform_esc(TerminalState& state, const escape_parser::Esc& esc);
void perform_device_control(TerminalState& state, escape_parser::DeviceControlMode mode);

}  // namespace term
