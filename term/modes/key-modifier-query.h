#pragma once

// XTQMODKEYS: the answer to CSI ? resource m, ESC [ > resource ; value m
// with the key-modifier setting the key encoder follows for that resource.

#include "escape-parser/csi/mode.h"
#include "term/terminal/terminal-state.h"

namespace term {

void answer_xterm_key_mode_query(TerminalState& state,
                                 escape_parser::csi::XtermKeyModifierResource resource);

}  // namespace term
