#pragma once

// A JsonValue as one YAML document in block style, object keys in the
// model's ascending order. Texts that would read back as something else
// (null, booleans, numbers) or that hold control characters are quoted;
// floats are written in their shortest form, so every document reads back
// through yaml-reader.h to the same value.

#include <string>

#include "errors/error.h"
#include "lua-api/serialization/json-value.h"

namespace lua_api::serialization {

errors::Result<std::string> write_yaml(const JsonValue& value);

}  // namespace lua_api::serialization
