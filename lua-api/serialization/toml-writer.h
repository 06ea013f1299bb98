#pragma once

// A JsonValue object as a TOML document, in the layout of the program's
// TOML writer (config/appearance/toml-writer.h): plain values before
// sub-tables, keys in byte order, tables inside arrays inline. The top
// level must be an object; a null anywhere, or an integer above the signed
// 64-bit range, fails, naming where it was found.

#include <string>

#include "config/appearance/toml-writer.h"
#include "errors/error.h"
#include "lua-api/serialization/json-value.h"

namespace lua_api::serialization {

errors::Result<std::string> write_toml(const JsonValue& value, config::TomlArrayLayout layout);

}  // namespace lua_api::serialization
