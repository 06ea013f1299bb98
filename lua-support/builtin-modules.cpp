// The table of built-in module texts and their registration in a context.

#include "lua-support/builtin-modules.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include <fmt/format.h>

namespace lua_support {

namespace {

struct ModuleTable {
  std::mutex mutex;
  std::vector<BuiltinLuaModule> modules;
  // The compiled form of each text, by module name: dropped when the name
  // gets a new text.
  std::map<std::string, std::shared_ptr<const std::string>, std::less<>> bytecode;
};

ModuleTable& module_table() {
  static ModuleTable* table = new ModuleTable();  // lives until exit
  return *table;
}

int append_to_string(lua_State*, const void* bytes, std::size_t size, void* out) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
  return 0;
}

std::shared_ptr<const std::string> cached_bytecode(const std::string& name) {
  ModuleTable& table = module_table();
  std::lock_guard lock(table.mutex);
  auto found = table.bytecode.find(name);
  return found == table.bytecode.end() ? nullptr : found->second;
}

void drop_bytecode(const std::string& name, const std::shared_ptr<const std::string>& bytes) {
  ModuleTable& table = module_table();
  std::lock_guard lock(table.mutex);
  auto found = table.bytecode.find(name);
  if (found != table.bytecode.end() && found->second == bytes) table.bytecode.erase(found);
}

// Keeps the compiled chunk on top of the stack for the next contexts, unless
// the text changed while it was compiled. Debug information stays, so that
// errors and tracebacks name the chunk and its lines as a compiled text does.
void keep_bytecode(lua_State* L, const BuiltinLuaModule& module) {
  auto bytes = std::make_shared<std::string>();
  if (lua_dump(L, append_to_string, bytes.get(), 0) != 0) return;
  ModuleTable& table = module_table();
  std::lock_guard lock(table.mutex);
  auto same = std::find_if(table.modules.begin(), table.modules.end(),
                           [&](const BuiltinLuaModule& m) { return m.name == module.name; });
  if (same != table.modules.end() && same->source == module.source) {
    table.bytecode[module.name] = std::move(bytes);
  }
}

// Pushes the module's chunk: loaded from the kept compiled form, or compiled
// from its text.
errors::Result<void> load_module(lua_State* L, const BuiltinLuaModule& module) {
  const std::string chunk_name = fmt::format("=tondrel-tty/{}.lua", module.name);
  if (auto bytes = cached_bytecode(module.name)) {
    if (luaL_loadbufferx(L, bytes->data(), bytes->size(), chunk_name.c_str(), "b") == LUA_OK) {
      return {};
    }
    lua_pop(L, 1);  // made by another Lua: the text instead
    drop_bytecode(module.name, bytes);
  }
  if (luaL_loadbufferx(L, module.source.data(), module.source.size(), chunk_name.c_str(), "t") !=
      LUA_OK) {
    return std::unexpected(errors::Error(pop_error_text(L))
                               .add_context("compiling the built-in module " + module.name));
  }
  keep_bytecode(L, module);
  return {};
}

}  // namespace

void add_builtin_lua_module(std::string name, std::string source) {
  add_builtin_lua_module(std::move(name), std::move(source), std::string());
}

void add_builtin_lua_module(std::string name, std::string source, std::string compiled) {
  ModuleTable& table = module_table();
  std::lock_guard lock(table.mutex);
  auto same = std::find_if(table.modules.begin(), table.modules.end(),
                           [&](const BuiltinLuaModule& m) { return m.name == name; });
  table.bytecode.erase(name);
  if (!compiled.empty()) {
    table.bytecode.emplace(name, std::make_shared<const std::string>(std::move(compiled)));
  }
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
    if (auto loaded = load_module(L, module); !loaded) return loaded;
    lua_pushlstring(L, module.name.data(), module.name.size());
    lua_insert(L, -2);
    lua_rawset(L, preload);
  }
  return {};
}

}  // namespace lua_support
