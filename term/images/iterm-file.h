#pragma once

// OSC 1337 File: an inline image placed at the cursor, or a download.

#include "term/terminal/terminal-state.h"

namespace term {

// An inline image, or a download handed to the download handler (whose
// result is returned). Image failures are logged.
errors::Result<void> set_image(TerminalState& state, escape_parser::osc::ITermFileData file);

}  // namespace term
