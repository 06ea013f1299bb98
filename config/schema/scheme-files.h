#pragma once

// The colour-scheme files of the scheme directories (`color_scheme_dirs`,
// then "colors" in each configuration directory), added to the schemes a
// configuration defines (`color_schemes`).
//
// A file counts when its name is UTF-8 and ends in ".toml" (lower case; the
// stem is the name without it). A file whose stem already names a scheme is
// not read at all, so a configuration's own scheme, or a file met earlier,
// keeps that name. A file that loads registers under its metadata `name`,
// else its stem, replacing what that name held. Files that fail to load are
// logged ("Color scheme in `{}` failed to load: {}") and contribute nothing;
// FIFOs, sockets and devices fail as "not a regular file" without being opened.

#include <filesystem>
#include <map>
#include <span>
#include <string>

#include "config/appearance/color-scheme-file.h"
#include "config/appearance/palette.h"
#include "errors/error.h"

namespace config {

// Reads one scheme file: its reading error unchanged, or a TOML or scheme
// error under the context "parsing TOML".
errors::Result<ColorSchemeFile> read_color_scheme_file(const std::filesystem::path& path);

// Lists each directory in turn, in the order the listing yields entries
// (directories that cannot be listed are skipped silently; subdirectories
// are not entered).
void add_color_scheme_files(std::map<std::string, Palette>& schemes,
                            std::span<const std::filesystem::path> dirs);

}  // namespace config
