// The steps of building a Lua context, in their fixed order.

#include "lua-api/corvane/lua-context.h"

#include <unistd.h>

#include <algorithm>

#include <fmt/format.h>

#include "config/frontend/version-info.h"
#include "lua-api/corvane/config-builder.h"
#include "lua-api/corvane/core-functions.h"
#include "lua-api/tondrel/tondrel-layer.h"
#include "lua-support/builtin-modules.h"
#include "lua-support/lua-function.h"
#include "lua-support/module-registry.h"
#include "lua-support/search-path.h"
#include "startup-env/directories.h"
#include "utf8/validate.h"

namespace lua_api {

namespace {

constexpr std::string_view kDataDirRegistryKey = "corvane-data-dir";

using lua_support::StackGuard;

// Exactly this text: the watch list learns of every module file that the Lua
// file searcher will load.
constexpr std::string_view kSearcherChunk =
    "\n"
    "local orig = package.searchers[2]\n"
    "package.searchers[2] = function(module)\n"
    "  local name, err = package.searchpath(module, package.path)\n"
    "  if name then\n"
    "    package.loaded.corvane.add_to_config_reload_watch_list(name)\n"
    "  end\n"
    "  return orig(module)\n"
    "end\n"
    "        ";

void prepend_search_dir(std::vector<std::string>& entries, const std::filesystem::path& dir) {
  entries.insert(entries.begin(), fmt::format("{}/?.lua", dir.string()));
  entries.insert(entries.begin() + 1, fmt::format("{}/?/init.lua", dir.string()));
}

std::optional<std::filesystem::path> executable_dir() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !exe.has_parent_path()) return std::nullopt;
  return exe.parent_path();
}

void set_text(lua_State* L, int table, const char* name, std::string_view text) {
  lua_pushlstring(L, text.data(), text.size());
  lua_setfield(L, table, name);
}

template <class T>
errors::Result<T> context(errors::Result<T> result, std::string_view text) {
  return errors::with_context(std::move(result), text);
}

// The directory of the configuration file in use is a configuration
// directory too, searched first, so that a file named by --config-file
// finds the modules beside it; absolute, as every entry of the path. Not
// the home directory of ~/.tondrel-tty.lua, whose modules are in
// ~/.tondrel-tty/. Empty and "override" name no file.
LuaSearchDirs with_config_file_dir(LuaSearchDirs dirs, const std::filesystem::path& config_file) {
  if (config_file.empty() || config_file == "override") return dirs;
  std::error_code error;
  const std::filesystem::path file =
      std::filesystem::absolute(config_file, error).lexically_normal();
  const std::filesystem::path dir = file.parent_path();
  if (error || dir.empty()) return dirs;
  if (file == (dirs.home_dir / ".tondrel-tty.lua").lexically_normal()) return dirs;
  const auto listed =
      std::find_if(dirs.config_dirs.begin(), dirs.config_dirs.end(),
                   [&](const auto& known) { return known.lexically_normal() == dir; });
  if (listed == dirs.config_dirs.end())
    dirs.config_dirs.push_back(dir);  // the last is searched first
  return dirs;
}

errors::Result<void> build(lua_State* L, const std::filesystem::path& config_file,
                           const LuaSearchDirs& dirs) {
  StackGuard guard(L);
  lua_checkstack(L, 16);
  std::filesystem::path config_dir = config_file.parent_path();
  if (config_file.empty()) config_dir = "/";

  if (auto module = lua_support::get_or_create_module(L, "corvane"); !module) return module;
  const int corvane = lua_gettop(L);

  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushliteral(L, "package");
  if (lua_rawget(L, -2) != LUA_TTABLE) {
    return std::unexpected(errors::Error("package is not a table").add_context("get _G.package"));
  }
  const int package = lua_gettop(L);
  if (lua_getfield(L, package, "path") != LUA_TSTRING) {
    return std::unexpected(
        errors::Error("package.path is not a string").add_context("get package.path as String"));
  }
  const std::string package_path = compute_package_path(lua_tostring(L, -1), dirs);
  lua_pop(L, 1);

  if (auto exe_dir = executable_dir()) {
    if (!utf8::is_valid(exe_dir->string())) return errors::fail("current_exe path is not UTF-8");
    set_text(L, corvane, "executable_dir", exe_dir->string());
  }
  const std::string config_file_text = config_file.string();
  if (!utf8::is_valid(config_file_text)) return errors::fail("config file path is not UTF-8");

  if (luaL_loadbufferx(L, kSearcherChunk.data(), kSearcherChunk.size(), "=searcher", "t") !=
      LUA_OK) {
    return std::unexpected(
        errors::Error(lua_support::pop_error_text(L)).add_context("replace package.searchers"));
  }
  if (auto ran = lua_support::call_protected(L, 0, 0); !ran) {
    return context(std::move(ran), "replace package.searchers");
  }

  set_config_builder_function(L, corvane);
  set_reload_function(L, corvane);
  set_text(L, corvane, "config_file", config_file_text);
  const std::string config_dir_text = config_dir.string();
  if (!utf8::is_valid(config_dir_text)) return errors::fail("config dir path is not UTF-8");
  set_text(L, corvane, "config_dir", config_dir_text);
  set_watch_list_function(L, corvane);
  set_text(L, corvane, "target_triple", config::target_triple());
  set_text(L, corvane, "version", config::version_info());
  if (const std::string home = dirs.home_dir.string(); utf8::is_valid(home)) {
    set_text(L, corvane, "home_dir", home);
  }
  set_host_functions(L, corvane);
  lua_pushinteger(L, 0);
  lua_support::set_registry_value(L, "corvane-user-callback-count");
  const std::string data_dir = dirs.data_dir.string();
  lua_pushlstring(L, data_dir.data(), data_dir.size());
  lua_support::set_registry_value(L, kDataDirRegistryKey);
  set_script_functions(L, corvane);

  if (auto os = lua_support::get_or_create_module(L, "os"); !os) return os;
  set_getenv_function(L, -1);
  lua_pop(L, 1);

  lua_pushlstring(L, package_path.data(), package_path.size());
  lua_setfield(L, package, "path");

  if (auto setup = lua_support::run_context_setup_funcs(L); !setup) {
    return context(std::move(setup), "calling SETUP_FUNCS");
  }
  if (auto builtin = lua_support::register_builtin_lua_modules(L); !builtin) {
    return context(std::move(builtin), "registering the tondrel module");
  }
  return {};
}

}  // namespace

std::filesystem::path context_data_dir(lua_State* L) {
  lua_support::StackGuard guard(L);
  lua_support::push_registry_value(L, kDataDirRegistryKey);
  std::size_t length = 0;
  const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
  if (text == nullptr) return startup_env::data_dir();
  return std::filesystem::path(std::string(text, length));
}

LuaSearchDirs LuaSearchDirs::from_process() {
  return LuaSearchDirs{startup_env::home_dir(), startup_env::config_dirs(),
                       startup_env::data_dir()};
}

std::string compute_package_path(std::string_view initial, const LuaSearchDirs& dirs) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = initial.find(';', start);
    entries.emplace_back(initial.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  prepend_search_dir(entries, dirs.home_dir / ".tondrel-tty");
  for (const std::filesystem::path& dir : dirs.config_dirs) prepend_search_dir(entries, dir);
  entries.insert(entries.begin() + 2,
                 fmt::format("{}/plugins/?/plugin/init.lua", dirs.data_dir.string()));
  std::string path;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) path += ';';
    path += entries[i];
  }
  // A relative home directory would search the current one.
  return lua_support::absolute_search_entries(path);
}

errors::Result<lua_support::LuaContext> make_lua_context(const std::filesystem::path& config_file) {
  return make_lua_context(config_file, LuaSearchDirs::from_process());
}

errors::Result<lua_support::LuaContext> make_lua_context(const std::filesystem::path& config_file,
                                                         const LuaSearchDirs& dirs) {
  register_tondrel_layer();
  auto lua = lua_support::LuaState::create();
  if (!lua) return lua;
  // What the build allocates stays reachable (the modules' tables and the
  // compiled layer): collecting during it only marks the same objects again,
  // a tenth of a context's cost.
  lua_gc((*lua)->get(), LUA_GCSTOP);
  if (auto built = build((*lua)->get(), config_file, with_config_file_dir(dirs, config_file));
      !built) {
    return std::unexpected(std::move(built.error()));
  }
  lua_gc((*lua)->get(), LUA_GCRESTART);
  return lua;
}

}  // namespace lua_api
