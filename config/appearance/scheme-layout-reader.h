#pragma once

// A fast reader for TOML texts in the written scheme layout (toml-writer.h),
// the layout of every built-in scheme, in front of the general TOML reader,
// which is several times slower on them.
//
// It accepts a strict subset of TOML: blank lines, section headers of bare
// keys ([colors.indexed]), and lines `key = value` with a bare key and one
// blank on either side of "=", where a value is a basic string without
// escapes, true or false, a decimal integer, or an array of those that is
// empty, holds one element on the line, or holds one element per line
// indented by four blanks with a trailing comma. On anything else (comments,
// escapes, floats, inline tables, other spacing, duplicate keys or tables)
// it gives up, and the caller reads the text with the general reader, which
// also gives the errors.

#include <optional>
#include <string_view>

#include "dynamic-value/value.h"

namespace config {

// What startup_env::toml_value_to_dynamic gives for the parsed text, or
// nothing when the text is outside the subset.
std::optional<dynamic_value::Value> read_scheme_layout(std::string_view text);

}  // namespace config
