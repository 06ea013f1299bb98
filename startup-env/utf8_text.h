#pragma once

// UTF-8 checks for texts that come from the operating system (environment
// values, file names), which are bytes and need not be UTF-8.

#include <string>
#include <string_view>

namespace startup_env {

bool is_valid_utf8(std::string_view bytes);

// The text with every invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace startup_env
