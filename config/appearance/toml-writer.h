#pragma once

// The written layout of colour-scheme files (and any TOML document the
// program writes):
//
//   [colors]
//   ansi = [
//       "#000000",
//       ...
//   ]
//   background = "#262427"
//
//   [colors.indexed]
//
//   [metadata]
//   aliases = []
//   name = "0x96f"
//
// Every table but the top-level one is a section with a dotted name, with a
// blank line before each section header after the first; inside a section
// the keys in byte order, plain values before sub-tables; arrays of two or
// more elements one element per line, four blanks deeper, each followed by a
// comma; the file ends with a newline. Tables inside arrays are written
// inline on one line. With TomlArrayLayout::OneLine every array stays on one
// line.

#include <string>
#include <string_view>

#include <toml++/toml.h>

#include "errors/error.h"

namespace config {

// Whether `key` may stand unquoted: A-Z, a-z, 0-9, "_" and "-", at least one.
bool is_bare_toml_key(std::string_view key);

enum class TomlArrayLayout { MultiLine, OneLine };

// Fails only for a document nested deeper than the dynamic value limit.
errors::Result<std::string> write_toml_text(const toml::table& document,
                                            TomlArrayLayout layout = TomlArrayLayout::MultiLine);

}  // namespace config
