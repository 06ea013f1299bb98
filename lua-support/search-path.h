#pragma once

// The module search paths (package.path, package.cpath) without the
// entries that depend on the current directory: Lua's own "./?.lua" and
// every other relative template, also those that LUA_PATH, LUA_PATH_5_4 or
// LUA_CPATH bring in, and empty ones. A `require` of a module the
// configuration's own directories do not hold never runs a file that
// someone left where the program happens to start.

#include <string>
#include <string_view>

namespace lua_support {

// Calls `keep` with each absolute entry of `path` (templates separated by
// ";"), in their order. Holds nothing that needs destroying, so `keep` may
// raise a Lua error.
template <class Keep>
void for_each_absolute_entry(std::string_view path, Keep&& keep) {
  for (;;) {
    const std::size_t end = path.find(';');
    const std::string_view entry = path.substr(0, end);
    if (entry.starts_with('/')) keep(entry);
    if (end == std::string_view::npos) return;
    path.remove_prefix(end + 1);
  }
}

// `path` with only its absolute entries.
std::string absolute_search_entries(std::string_view path);

}  // namespace lua_support
