#pragma once

// Colour schemes written for other tools, read into the program's own
// scheme record: a Base16 scheme (YAML with the fields scheme, author and
// base00 to base0F) and a scheme-designer export (JSON with name, author,
// color (16 texts), foreground and background). Keys are matched exactly;
// other keys are skipped; a missing or repeated field fails with "missing
// field `{}`" or "duplicate field `{}`".
//
//   auto scheme = lua_api::color_funcs::base16_scheme_from_yaml(text);
//   // scheme->colors.ansi, scheme->metadata.name ...

#include <filesystem>
#include <string>
#include <string_view>

#include "config/appearance/color-scheme-file.h"
#include "errors/error.h"

namespace lua_api::color_funcs {

// The palette: foreground base05, background base00, cursor and selection
// from base00 and base05, ansi 00 08 0B 0A 0D 0E 0C 05, brights 03 08 0B 0A
// 0D 0E 0C 07, indexed 16 to 21 from 09 0F 01 02 04 06.
errors::Result<config::ColorSchemeFile> base16_scheme_from_yaml(std::string_view text);

// The palette: foreground, background, ansi from color 0 to 7 and brights
// from color 8 to 15; nothing else. The value may also be an array of the
// five fields in that order.
errors::Result<config::ColorSchemeFile> sexy_scheme_from_json(std::string_view text);

// The whole file as UTF-8 text; a failure is the reason alone (the
// system's text, or the UTF-8 fault).
errors::Result<std::string> read_text_file(const std::string& file_name);

// The importers over a file: its failure to read carries the context
// "read file {name in debug quoting}".
errors::Result<config::ColorSchemeFile> load_base16_file(const std::string& file_name);
errors::Result<config::ColorSchemeFile> load_sexy_file(const std::string& file_name);

}  // namespace lua_api::color_funcs
