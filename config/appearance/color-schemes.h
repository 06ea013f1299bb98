#pragma once

// The built-in colour schemes: a collection of scheme texts compiled into
// the program, turned into one map from scheme name to palette on first use.
// The option `color_scheme` and the Lua colour module resolve names through
// it.

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "config/appearance/palette.h"
#include "errors/error.h"

namespace config {

using ColorSchemeMap = std::unordered_map<std::string, Palette>;

// One entry of a scheme table: a name and its scheme text.
struct ColorSchemeEntry {
  std::string_view name;
  std::string_view toml_text;
};

// The built-in table in its fixed order (names sorted without regard to
// case), read from the embedded index on first use.
std::span<const ColorSchemeEntry> builtin_color_scheme_table();

// Reads every text of `table` in order and inserts the scheme's palette
// under the entry's name, then under each alias of its metadata in order;
// a later insertion under a key already present replaces the earlier one
// (keys compare exactly). The first text that does not read is the error,
// with the entry's name as context.
errors::Result<ColorSchemeMap> build_color_schemes(std::span<const ColorSchemeEntry> table);

// build_color_schemes of the built-in table; a built-in text that does not
// read stops the program.
ColorSchemeMap build_builtin_color_schemes();

// The built-in schemes, built once on the first call (a concurrent first
// call waits for it); read-only afterwards.
const ColorSchemeMap& color_schemes();

}  // namespace config
