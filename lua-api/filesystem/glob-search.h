#pragma once

// Finding the paths below a directory that match a wildcard pattern.
//
// Names are listed only where the pattern has a wildcard; a literal
// component is looked up directly, so "." and ".." and names in unreadable
// directories work as in a shell. Symbolic links are reported when they
// match but are not entered by wildcards or `**`; a link named literally in
// the pattern is followed. Directories that cannot be read are skipped.
//
//   auto pattern = GlobPattern::compile("**/*.lua");
//   std::vector<std::string> found = glob_search(*pattern, "/etc/tondrel-tty");

#include <string>
#include <string_view>
#include <vector>

#include "lua-api/filesystem/glob-pattern.h"

namespace lua_api::filesystem {

// The matching paths, each relative to `search_dir` (absolute for an
// absolute pattern), once each, sorted by path_less. A missing search
// directory gives none. The paths are bytes as the file system holds them.
std::vector<std::string> glob_search(const GlobPattern& pattern, std::string_view search_dir);

// Path order: component by component, each compared bytewise, a path before
// the longer paths it is a prefix of; so "a/b" sorts before "a-b".
bool path_less(std::string_view a, std::string_view b);

}  // namespace lua_api::filesystem
