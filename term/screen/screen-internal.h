#pragma once

// Helpers shared by the screen's source files.

#include <string_view>

#include "term/log-targets.h"

namespace term::screen_detail {

inline constexpr std::string_view kLogTarget = kScreenLogTarget;

// A broken invariant of the row arithmetic: logs and ends the program.
[[noreturn]] void fatal(std::string_view message);

}  // namespace term::screen_detail
