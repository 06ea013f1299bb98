#pragma once

// The text of one log line on standard error and in the log file:
//
//   14:03:07.042  DEBUG  config         > Reloaded configuration! generation=1
//
// time of day, two spaces, the level in 6 columns, a space, the target padded
// to the widest target logged so far, " > ", the message. On a terminal the
// level is coloured and the target bold.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "logging/log.h"

namespace startup_env {

struct LocalTimeOfDay {
  std::string text;                  // "HH:MM:SS.mmm"
  std::chrono::seconds utc_offset;   // of local time at that moment
};

// The local time of day at `when`, with milliseconds.
LocalTimeOfDay local_time_of_day(std::chrono::system_clock::time_point when);

// The line for standard error, with escape sequences when `colored`.
std::string format_stderr_line(std::string_view time_of_day, logging::Level level,
                               std::string_view target, std::size_t target_width,
                               std::string_view message, bool colored);

// The line for the log file (never coloured).
std::string format_file_line(std::string_view time_of_day, logging::Level level,
                             std::string_view target, std::size_t target_width,
                             std::string_view message);

}  // namespace startup_env
