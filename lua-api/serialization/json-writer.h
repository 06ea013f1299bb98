#pragma once

// JSON text of a JsonValue. Compact: no blanks at all. Pretty: two spaces
// per level, ": " after keys, "[]" and "{}" for empty containers, no final
// line break. Both escape only the quote, the backslash and control
// characters (\b \f \n \r \t, others as \u00xx); every other character,
// DEL and non-ASCII included, is written as its UTF-8 bytes.

#include <string>

#include "errors/error.h"
#include "lua-api/serialization/json-value.h"

namespace lua_api::serialization {

enum class JsonLayout { Compact, Pretty };

// Never fails for a value whose texts are UTF-8.
errors::Result<std::string> write_json(const JsonValue& value, JsonLayout layout);

}  // namespace lua_api::serialization
