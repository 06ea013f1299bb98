// The table of built-in module texts and their registration in a context.

#include "lua-support/builtin-modules.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include <fmt/format.h>

namespace lua_support {

namespace {

// A text or compiled chunk: the program's own static bytes, or a copy it
// owns.
struct ModuleBytes {
  std::shared_ptr<const std::string> owned;  // null for static bytes
  std::string_view bytes;
};

ModuleBytes owned_bytes(std::string bytes) {
  auto owned = std::make_shared<const std::string>(std::move(bytes));
  return {owned, *owned};
}

struct ModuleEntry {
  std::string name;
  ModuleBytes source;
};

struct ModuleTable {
  std::mutex mutex;
  std::vector<ModuleEntry> modules;
  // The compiled form of each text, by module name: dropped when the name
  // gets a new text.
  std::map<std::string, ModuleBytes, std::less<>> bytecode;
};

ModuleTable& module_table() {
  static ModuleTable* table = new ModuleTable();  // lives until exit
  return *table;
}

int append_to_string(lua_State*, const void* bytes, std::size_t size, void* out) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
  return 0;
}

std::optional<ModuleBytes> cached_bytecode(const std::string& name) {
  ModuleTable& table = module_table();
  std::lock_guard lock(table.mutex);
  auto found = table.bytecode.find(name);
  if (found == table.bytecode.end()) return std::nullopt;
  return found->second;
}

void drop_bytecode(const std::string& name, const ModuleBytes& bytes) {
  ModuleTable& table = module_table();
  std::lock_guard lock(table.mutex);
  auto found = table.bytecode.find(name);
  if (found != table.bytecode.end() && found->second.bytes.data() == bytes.bytes.data()) {
    table.bytecode.erase(found);
  }
}

// Keeps the compiled chunk on top of the stack for the next contexts, unless
// the text changed while it was compiled. Debug information stays, so that
// errors and tracebacks name the chunk and its lines as a compiled text does.
void keep_bytecode(lua_State* L, const ModuleEntry& module) {
  std::string bytes;
  if (lua_dump(L, append_to_string, &bytes, 0) != 0) return;
  ModuleTable& table = module_table();
  std::lock_guard lock(table.mutex);
  auto same = std::find_if(table.modules.begin(), table.modules.end(),
                           [&](const ModuleEntry& m) { return m.name == module.name; });
  if (same != table.modules.end() && same->source.bytes == module.source.bytes) {
    table.bytecode[module.name] = owned_bytes(std::move(bytes));
  }
}

// Pushes the module's chunk: loaded from the kept compiled form, or compiled
// from its text.
errors::Result<void> load_module(lua_State* L, const ModuleEntry& module) {
  const std::string chunk_name = fmt::format("=tondrel-tty/{}.lua", module.name);
  if (auto chunk = cached_bytecode(module.name)) {
    if (luaL_loadbufferx(L, chunk->bytes.data(), chunk->bytes.size(), chunk_name.c_str(), "b") ==
        LUA_OK) {
      return {};
    }
    lua_pop(L, 1);  // made by another Lua: the text instead
    drop_bytecode(module.name, *chunk);
  }
  const std::string_view source = module.source.bytes;
  if (luaL_loadbufferx(L, source.data(), source.size(), chunk_name.c_str(), "t") != LUA_OK) {
    return std::unexpected(errors::Error(pop_error_text(L))
                               .add_context("compiling the built-in module " + module.name));
  }
  keep_bytecode(L, module);
  return {};
}

void add_module(std::string name, ModuleBytes source, std::optional<ModuleBytes> compiled) {
  ModuleTable& table = module_table();
  std::lock_guard lock(table.mutex);
  auto same = std::find_if(table.modules.begin(), table.modules.end(),
                           [&](const ModuleEntry& m) { return m.name == name; });
  table.bytecode.erase(name);
  if (compiled && !compiled->bytes.empty()) table.bytecode.emplace(name, std::move(*compiled));
  if (same != table.modules.end()) {
    same->source = std::move(source);
  } else {
    table.modules.push_back({std::move(name), std::move(source)});
  }
}

}  // namespace

void add_builtin_lua_module(std::string name, std::string source) {
  add_module(std::move(name), owned_bytes(std::move(source)), std::nullopt);
}

void add_builtin_lua_module(std::string name, std::string source, std::string compiled) {
  add_module(std::move(name), owned_bytes(std::move(source)), owned_bytes(std::move(compiled)));
}

void add_static_builtin_lua_module(std::string name, std::string_view source,
                                   std::string_view compiled) {
  add_module(std::move(name), ModuleBytes{nullptr, source}, ModuleBytes{nullptr, compiled});
}

std::vector<BuiltinLuaModule> builtin_lua_modules() {
  ModuleTable& table = module_table();
  std::lock_guard lock(table.mutex);
  std::vector<BuiltinLuaModule> out;
  out.reserve(table.modules.size());
  for (const ModuleEntry& module : table.modules) {
    out.push_back({module.name, std::string(module.source.bytes)});
  }
  return out;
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
  // Taken under the lock without copying the texts; loaded outside it.
  std::vector<ModuleEntry> modules;
  {
    ModuleTable& table = module_table();
    std::lock_guard lock(table.mutex);
    modules = table.modules;
  }
  for (const ModuleEntry& module : modules) {
    if (auto loaded = load_module(L, module); !loaded) return loaded;
    lua_pushlstring(L, module.name.data(), module.name.size());
    lua_insert(L, -2);
    lua_rawset(L, preload);
  }
  return {};
}

}  // namespace lua_support
