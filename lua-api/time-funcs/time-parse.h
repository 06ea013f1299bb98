#pragma once

// Reading instants from texts: RFC 3339 date-times, and texts laid out by
// a strftime-style format (the specifiers of time-format.h, each reading
// the field it would write; whitespace in the format skips any whitespace).
// A failure's text is the reason followed by what was being parsed:
// "trailing input while parsing {text} as an RFC3339 time",
// "input is not enough for unique date and time while parsing {text} using
// format {format}".

#include <string_view>

#include "errors/error.h"
#include "lua-api/time-funcs/instant.h"

namespace lua_api::time_funcs {

errors::Result<Instant> parse_rfc3339(std::string_view text);

// The fields must give a date, a time of day and an offset, unless the
// text holds seconds since the epoch (%s), which count as UTC.
errors::Result<Instant> parse_with_format(std::string_view text, std::string_view format);

}  // namespace lua_api::time_funcs
