#pragma once

#include <string>
#include <string_view>

namespace vantile {

// `text` in double quotes with quotes, backslashes and control characters
// escaped, for debug renderings.
std::string quoted_for_debug(std::string_view text);

}  // namespace vantile
