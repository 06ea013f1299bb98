#pragma once

// Broken preconditions of line operations (an index past the end that the
// caller promised to be inside) end the process with a message, the way an
// out-of-range index would in a checked language.

#include <string>
#include <string_view>

#include <fmt/format.h>

namespace surface::detail {

[[noreturn]] void fatal(std::string_view message);

template <class... Args>
[[noreturn]] void fatalf(fmt::format_string<Args...> format, Args&&... args) {
  fatal(fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace surface::detail
