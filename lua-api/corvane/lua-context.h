#pragma once

// Building a Lua context: the Lua state with the corvane module, the module
// search path over the user's directories, the searcher that reports every
// loaded module file to the reload watch list, the replaced os.getenv, every
// registered setup function, and the built-in modules in package.preload
// (among them the Tondrel layer, registered by the first context built).
//
//   auto lua = lua_api::make_lua_context("/home/me/.config/tondrel-tty/tondrel-tty.lua");

#include <filesystem>
#include <string>
#include <vector>

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api {

// The directories that go into package.path.
struct LuaSearchDirs {
  std::filesystem::path home_dir;
  std::vector<std::filesystem::path> config_dirs;  // searched first to last
  std::filesystem::path data_dir;

  // The process-wide directories.
  static LuaSearchDirs from_process();
};

// The data directory of the context (the one its plugin search entry
// names); the process's own for a state not built by make_lua_context.
std::filesystem::path context_data_dir(lua_State* L);

// The search path built from Lua's initial one: each configuration directory
// and the home directory's ".tondrel-tty" contribute "{dir}/?.lua" and
// "{dir}/?/init.lua", the last configuration directory first; the plugin
// entry "{data}/plugins/?/plugin/init.lua" is always third. Relative and
// empty entries are left out (lua-support/search-path.h).
std::string compute_package_path(std::string_view initial, const LuaSearchDirs& dirs);

// `config_file` is the script the context will evaluate: empty for the
// built-in configuration, "override" for command-line overrides. The
// directory of a file is searched first, as a configuration directory
// (absolute, and once), but for ~/.tondrel-tty.lua, whose modules are in
// ~/.tondrel-tty/.
errors::Result<lua_support::LuaContext> make_lua_context(const std::filesystem::path& config_file);
errors::Result<lua_support::LuaContext> make_lua_context(const std::filesystem::path& config_file,
                                                         const LuaSearchDirs& dirs);

}  // namespace lua_api
