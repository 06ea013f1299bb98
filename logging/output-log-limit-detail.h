#pragma once

// Between the limit and the front end's emit (log.cpp), which applies it.

#include "logging/output-log-limit.h"

namespace logging::detail {

// The limit of the pane output this thread handles; null when none.
extern thread_local OutputLogLimit* output_log_limit;

}  // namespace logging::detail
