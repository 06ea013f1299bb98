#pragma once

// Helpers shared by the screen's source files.

#include <string_view>

#include "term/log-targets.h"

namespace term::screen_detail {

inline constexpr std::string_view kLogTarget = kScreenLogTarget;

}  // namespace term::screen_detail
