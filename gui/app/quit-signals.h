#pragma once

// SIGTERM and SIGINT end the GUI as closing its last window does: the event
// loop ends at its next turn, the program returns from main, and the GUI's
// socket and per-display link go on the way out. The handler only writes a
// pipe; a thread of its own takes the signal into the GUI thread's loop. A
// second such signal, while the GUI ends, ends it at once.
//
//   end_on_quit_signals();   // before the event loop runs

#include "errors/error.h"

namespace gui::app {

// Installs the handlers once; later calls do nothing.
errors::Result<void> end_on_quit_signals();

}  // namespace gui::app
