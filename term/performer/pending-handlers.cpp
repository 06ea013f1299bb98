// The handlers of the action kinds whose areas are not written yet. Each
// ignores its action (logging it at debug level when the configuration asks
// for unknown sequences to be logged). An area that implements a kind
// defines the handler in its own files and removes it from here.

#include <string>

#include "logging/log.h"
#include "term/log-targets.h"
#include "term/terminal/terminal-state.h"

namespace term {

namespace {

// `form` gives the debug form; it is built only when it is logged.
template <class Form>
void not_handled_yet(const TerminalState& state, std::string_view kind, Form&& form) {
  if (state.config->log_unknown_escape_sequences()) {
    logging::debug(kPerformerLogTarget, "not handled yet: {} {}", kind, form());
  }
}

}  // namespace

}  // namespace term
