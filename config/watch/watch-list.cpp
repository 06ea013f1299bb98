// Building the watch list of one load.

#include "config/watch/watch-list.h"

namespace config::watch {

// Uses raw access throughout, so no metamethod of the table runs. A registry value that is not a
// table counts as an empty list, whereas add_lua_watch_paths() fails on it.
std::vector<std::filesystem::path> lua_watch_paths(lua_State* L) {
  std::vector<std::filesystem::path> paths;
  lua_support::StackGuard guard(L);
  lua_support::push_registry_value(L, kWatchPathsKey);
  if (!lua_istable(L, -1)) return paths;
  const auto count = static_cast<lua_Integer>(lua_rawlen(L, -1));
  for (lua_Integer i = 1; i <= count; ++i) {
    // Tests the exact type, so numbers are skipped too, not converted to text.
    if (lua_rawgeti(L, -1, i) == LUA_TSTRING) {
      std::size_t size = 0;
      const char* text = lua_tolstring(L, -1, &size);
      // Copied with its size before the pop: the pointer is only good while Lua still holds the
      // string, and a text may contain zero bytes.
      paths.emplace_back(std::string(text, size));
    }
    lua_pop(L, 1);
  }
  return paths;
}

errors::Result<void> add_lua_watch_paths(lua_State* L, std::span<const std::string> paths) {
  lua_support::StackGuard guard(L);
  lua_support::push_registry_value(L, kWatchPathsKey);
  if (!lua_istable(L, -1)) return errors::failf("registry value {} is not a table", kWatchPathsKey);
  for (const std::string& path : paths) {
    lua_pushlstring(L, path.data(), path.size());
    // With the text on top, the table is at -2. For a list of two entries the length is 2, so the
    // text goes to index 3; storing pops it.
    lua_rawseti(L, -2, static_cast<lua_Integer>(lua_rawlen(L, -2)) + 1);
  }
  return {};
}

std::vector<WatchPath> build_watch_list(const std::optional<std::filesystem::path>& file_name,
                                        lua_State* L, const std::filesystem::path& home_dir) {
  std::vector<WatchPath> paths;
  if (file_name) {
    // path == compares component by component, so "/home/me/" is the home too.
    if (file_name->has_parent_path() && file_name->parent_path() != home_dir) {
      paths.push_back({file_name->parent_path(), EntryFilter::WatchedEntries});
    }
    paths.push_back({*file_name});
  }
  if (L != nullptr) {
    // Appended in reported order without removing duplicates; watching a path again is harmless.
    for (auto& path : lua_watch_paths(L)) paths.push_back({std::move(path)});
  }
  return paths;
}

}  // namespace config::watch
