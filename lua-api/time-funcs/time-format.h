#pragma once

// Formatting an instant with a strftime-style format string: the POSIX
// specifiers in the POSIX locale plus the offset forms (%:z, %::z, %:::z),
// %q, %k, %l, %P, %v, %s, the fraction forms (%f, %.f, %.3f, %3f, ...),
// %+ and the padding flags -, _ and 0. A specifier outside that set fails
// with "unsupported format specifier %{...} in {format}".

#include <string>
#include <string_view>

#include "errors/error.h"
#include "lua-api/time-funcs/instant.h"

namespace lua_api::time_funcs {

enum class Zone { Utc, Local };

// `%Z` gives "UTC" for Zone::Utc and the numeric offset for Zone::Local.
errors::Result<std::string> format_time(const Instant& instant, Zone zone, std::string_view format);

// "+hh:mm", with ":ss" only when the offset has seconds.
std::string offset_text(int offset_seconds);

}  // namespace lua_api::time_funcs
