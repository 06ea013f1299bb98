// The table of built-in module texts and their registration in a context.

#include "lua-support/builtin-modules.h"

#include <algorithm>
#include <mutex>

#include <fmt/format.h>

namespace lua_support {

namespace {

struct ModuleTable {
  std::mutex mutex;
  std::vector<BuiltinLuaModule> modules;
};

ModuleTable& module_table() {
  static ModuleTable* table = new ModuleTable();  // lives until exit
  return *table;
}

}  // namespace

void add_builtin_lua_module(std::string name, std::string source) {
  ModuleTable& table = module_table();
  std::lock_guard lock(table.mutex);
  auto same = std::find_if(table.modules.begin(), table.modules.end(),
                           [&](const BuiltinLuaModule& m) { return m.name == name; });
  if (same != table.modules.end()) {
    same->source = std::move(source);
  } else {
    table.modules.push_back({std::move(name), std::move(source)});
  }
}

std::vector<BuiltinLuaModule> builtin_lua_modules() {
  ModuleTable& table = module_table();
  std::lock_guard lock(table.mutex);
  return table.modules;
}

errors::Result<void> register_builtin_lua_modules(lua_State* L) {
  if (auto room = ensure_stack(L, 6); !room) return room;
  StackGuard guard(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushliteral(L, "package");
  if (lua_rawget(L, -2) != LUA_TTABLE) {
    return std::unexpected(errors::Error("package is not a table").add_context("get _G.package"));
  }
  lua_pushliteral(L, "preload");
  if (lua_rawget(L, -2) != LUA_TTABLE) {
    return std::unexpected(
        errors::Error("package.preload is not a table").add_context("get package.preload"));
  }
  const int preload = lua_gettop(L);
  for (const BuiltinLuaModule& module : builtin_lua_modules()) {
    const std::string chunk_name = fmt::format("=tondrel-tty/{}.lua", module.name);
    if (luaL_loadbufferx(L, module.source.data(), module.source.size(), chunk_name.c_str(), "t") !=
        LUA_OK) {
      return std::unexpected(errors::Error(pop_error_text(L))
                                 .add_context("compiling the built-in module " + module.name));
    }
    lua_pushlstring(L, module.name.data(), module.name.size());
    lua_insert(L, -2);
    lua_rawset(L, preload);
  }
  return {};
}

}  // namespace lua_support
