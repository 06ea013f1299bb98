#pragma once

// How the server ends on an error: one error record with the error and its
// causes, then exit status 1. `terminate_with_error` (the start-up task's
// way out) adds "; terminating" and exits at once; `log_fatal_error` writes
// the record of the start-up's error path, which then cleans up and exits.
// A daemon's starting process hears the same text (readiness.h).

#include "errors/error.h"

namespace mux_server {

[[noreturn]] void terminate_with_error(const errors::Error& error);

void log_fatal_error(const errors::Error& error);

}  // namespace mux_server
