#pragma once

// What a plain (unquoted) YAML scalar stands for, by the core schema:
// null ("", "~", "null"), booleans ("true", "False", ...), integers
// (decimal, 0x hexadecimal, 0o octal) and floats (with a fraction or an
// exponent, .inf, .nan); anything else is text. The reader resolves plain
// scalars with it, and the writer quotes every text that it would not
// resolve back to that same text.

#include <string_view>

#include "lua-api/serialization/json-value.h"

namespace lua_api::serialization {

// Integers that fit become unsigned (negative: signed) integers, larger
// ones floats; a float that is not finite becomes null.
JsonValue resolve_plain_scalar(std::string_view text);

// Whether `text` written unquoted would read back as the same text.
bool reads_back_as_text(std::string_view text);

}  // namespace lua_api::serialization
