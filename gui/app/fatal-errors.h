#pragma once

// How the GUI program reports what ends it and what is wrong with the
// configuration: terminate_with_error is the one way it ends on an error
// (exit status 1), show_configuration_warnings opens the configuration
// error window with the problems of the last load, and the panic notifier
// stands in front of the previous panic hook.

#include <string>
#include <vector>

#include "errors/error.h"

namespace gui::app {

// "{error}" with its chain, then "\nConfiguration Error: " and the pending
// problems joined by "\n" when there are any.
std::string fatal_error_message(const errors::Error& error, const std::vector<std::string>& problems);

// Logs "{message}; terminating" at error level, writes the message to
// standard error, and exits with status 1. Nothing else runs.
[[noreturn]] void terminate_with_error(const errors::Error& error);

// Opens the configuration error window with the pending problems, one per
// line; does nothing when there are none.
void show_configuration_warnings();

// Installs the notifier in front of the panic hook installed now.
void install_panic_notifier();

}  // namespace gui::app
