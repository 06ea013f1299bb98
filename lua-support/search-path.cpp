/*
 * Joins the absolute entries of a search path into one string, separated by semicolons.
 */
#include "lua-support/search-path.h"

namespace lua_support {

std::string absolute_search_entries(std::string_view path) {
  std::string kept;
  for_each_absolute_entry(path, [&](std::string_view entry) {
    // Kept entries start with '/', so an empty string means none came before:
    // "./?.lua;/a/?.lua;;/b/?.lua" gives "/a/?.lua;/b/?.lua".
    if (!kept.empty()) kept += ';';
    kept += entry;
  });
  return kept;
}

}  // namespace lua_support
