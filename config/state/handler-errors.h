#pragma once

// Errors of the person's Lua handlers and callbacks ("while processing
// update-status event: ...", "format-tab-title: ..."), told as configuration
// errors are: through the error callback (error-callback.h), which logs the
// text and opens the error window. A handler run on every tick would repeat
// its error as often, so each text is told once; the same text again says
// nothing until the configuration changes (its generation moves on).
//
//   config::state::report_handler_error(fmt::format("while processing {} event: {}", name, error));

#include <string_view>

namespace config::state {

void report_handler_error(std::string_view text);

}  // namespace config::state
