#pragma once

// TOML values (colour-scheme files and other TOML texts) as dynamic values.

#include <toml++/toml.h>

#include "dynamic-value/value.h"

namespace startup_env {

// Strings, integers (I64), floats (F64) and booleans map to their dynamic
// counterparts; dates and times become their TOML text; arrays keep their
// order. A table becomes an Object whose keys are all I64 when every key
// reads as a signed 64-bit decimal integer ("16", "+7", "-3"), and all
// String otherwise, so that [colors.indexed] keys reach the palette as
// numbers. Parsed TOML nests at most TOML_MAX_NESTED_VALUES (256) deep, well
// within the dynamic value limit.
dynamic_value::Value toml_value_to_dynamic(const toml::node& node);

// Whether `key` is an optional sign followed by decimal digits that fit in a
// signed 64-bit integer; the value is stored in `out`.
bool parse_integer_key(std::string_view key, std::int64_t& out);

}  // namespace startup_env
