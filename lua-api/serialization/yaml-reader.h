#pragma once

// One YAML document to a JsonValue: mappings become objects (keys are the
// texts of scalar keys), sequences arrays, plain scalars whatever
// yaml-scalars.h resolves them to and quoted or block scalars text. An
// empty text is null; a second document fails. Aliases copy the value of
// their anchor; together they may add at most kMaxYamlAliasValues values,
// so a small text cannot expand into an enormous one. Failures name the
// line and column.

#include <cstddef>
#include <string_view>

#include "errors/error.h"
#include "lua-api/serialization/json-value.h"

namespace lua_api::serialization {

inline constexpr std::size_t kMaxYamlAliasValues = 1'000'000;

errors::Result<JsonValue> read_yaml(std::string_view text);

}  // namespace lua_api::serialization
