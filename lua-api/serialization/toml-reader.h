#pragma once

// One TOML document to a JsonValue object. Integers become unsigned (or,
// when negative, signed) integers, floats floats (not finite: null); a
// date, time or date-time becomes an object whose one key
// "$__toml_private_datetime" holds its TOML text. Failures name the line
// and column; tables nested deeper than 512 levels fail with "value nested
// deeper than 512 levels".

#include <string_view>

#include "errors/error.h"
#include "lua-api/serialization/json-value.h"

namespace lua_api::serialization {

inline constexpr std::string_view kTomlDateTimeKey = "$__toml_private_datetime";

errors::Result<JsonValue> read_toml(std::string_view text);

}  // namespace lua_api::serialization
