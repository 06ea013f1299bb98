#pragma once

// The paths a load asks to be watched: the script's directory (unless it is
// the home directory), for the watched files of it only, so that a script or
// module replaced by rename is seen while another file there (the GUI's own
// log, say) changes nothing; the script itself, also when it failed to load
// so that fixing it reloads; and every path the script and its modules
// reported through add_to_config_reload_watch_list (each `require`d module
// file among them).

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/watch/file-watcher.h"
#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace config::watch {

// The Lua registry list that add_to_config_reload_watch_list appends to.
inline constexpr std::string_view kWatchPathsKey = "corvane-watch-paths";

// The texts of the Lua registry list "corvane-watch-paths", in order;
// entries that are not texts are skipped.
std::vector<std::filesystem::path> lua_watch_paths(lua_State* L);

// Appends `paths` to that list; fails when the context has no such list.
errors::Result<void> add_lua_watch_paths(lua_State* L, std::span<const std::string> paths);

struct WatchPath {
  std::filesystem::path path;
  EntryFilter entries = EntryFilter::AllEntries;  // for a directory
  friend bool operator==(const WatchPath&, const WatchPath&) = default;
};

// `L` is the load's Lua context, or null when the load produced none.
std::vector<WatchPath> build_watch_list(
    const std::optional<std::filesystem::path>& file_name, lua_State* L,
    const std::filesystem::path& home_dir);

}  // namespace config::watch
