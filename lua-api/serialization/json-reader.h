#pragma once

// Strict JSON text to a JsonValue: no comments, no trailing commas, no NaN;
// only blanks may surround the one top-level value. At most
// kJsonNestingBudget - 1 arrays and objects may nest inside one another.
// Integers that fit become unsigned (or, when negative, signed) integers,
// any other number a float; of a repeated object key the later value wins.
// Failures name the line and column.

#include <cstddef>
#include <string_view>

#include "errors/error.h"
#include "lua-api/serialization/json-value.h"

namespace lua_api::serialization {

inline constexpr std::size_t kJsonNestingBudget = 128;

errors::Result<JsonValue> read_json(std::string_view text);

}  // namespace lua_api::serialization
