#pragma once

// Laying overrides onto the Lua value a configuration script returned,
// before it becomes a Config: the command-line "name=value" pairs, whose
// values are Lua expressions evaluated in the script's own context, and the
// per-window object of option values.
//
// Both work on the value on top of the Lua stack and replace it with the
// value that results.

#include <string>
#include <string_view>
#include <vector>

#include "config/load/load-settings.h"
#include "dynamic-value/value.h"
#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace config::load {

// The value text as the inside of a double-quoted Lua literal.
std::string escape_value_text(std::string_view value);

// The chunk that assigns one pair into the global `config`, and its name.
std::string override_chunk_text(const OverridePair& pair);
std::string override_chunk_name(const OverridePair& pair);

// Applies `pairs` in order. A pair whose value text is exactly "nil" is
// skipped. The first Lua error ends the run and is returned; a name that is
// no option is not checked here but fails in the conversion to Config. With
// at least one applied pair the global `config` refers to the value handed
// to the last chunk.
errors::Result<void> apply_overrides_to(lua_State* L, const std::vector<OverridePair>& pairs);

// Assigns every key of `overrides`, when it is a non-empty object, into the
// value. Any other `overrides` changes nothing.
errors::Result<void> apply_override_table_to(lua_State* L, const dynamic_value::Value& overrides);

}  // namespace config::load
