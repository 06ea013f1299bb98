#pragma once

// Quoting of raw bytes for log records and debug renderings.

#include <string>
#include <string_view>

namespace logging {

// `text` in double quotes with quotes, backslashes and control characters
// escaped, for debug renderings.
std::string quoted_for_debug(std::string_view text);

}  // namespace logging
