#pragma once

// Finding the compiled terminfo entry of a terminal by name.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "terminfo/database.h"
#include "terminfo/error.h"
#include "vantile/terminfo/environment.h"

namespace vantile {

// The directories searched, in order: $TERMINFO (or ~/.terminfo when it is
// unset), each piece of $TERMINFO_DIRS, $PREFIX/{etc,lib,share}/terminfo when
// PREFIX is set, then the system directories.
std::vector<std::string> terminfo_search_directories(const EnvironmentReader& environment);

// Looks for `name` in each existing directory, first under the directory of
// its first character, then under that character's code point in lower-case
// hexadecimal. The first file found is read and parsed, and that outcome,
// success or failure, ends the search.
terminfo::TerminfoResult<terminfo::TerminfoDatabase> find_terminfo_entry(
    std::string_view name, std::span<const std::string> directories);

// `find_terminfo_entry` over the directories of `environment`.
terminfo::TerminfoResult<terminfo::TerminfoDatabase> lookup_terminfo(
    std::string_view name, const EnvironmentReader& environment);
terminfo::TerminfoResult<terminfo::TerminfoDatabase> lookup_terminfo(std::string_view name);

// The entry named by TERM.
terminfo::TerminfoResult<terminfo::TerminfoDatabase> lookup_terminfo_for_term(
    const EnvironmentReader& environment);
terminfo::TerminfoResult<terminfo::TerminfoDatabase> lookup_terminfo_for_term();

// Reads and parses one compiled entry file.
terminfo::TerminfoResult<terminfo::TerminfoDatabase> read_terminfo_file(const std::string& path);

}  // namespace vantile
