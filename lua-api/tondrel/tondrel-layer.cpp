// Registration of the embedded Tondrel texts and of tondrel.files.

#include "lua-api/tondrel/tondrel-layer.h"

#include <mutex>
#include <string>
#include <string_view>

#include "lua-api/tondrel/embedded-module.h"
#include "lua-api/tondrel/private-file.h"
#include "lua-support/builtin-modules.h"
#include "lua-support/module-registry.h"

namespace lua_api {

namespace {

// The embedded bytes live as long as the program: the module table refers to
// them (the compiled form is what contexts load; the text is only the
// fallback).
std::string_view embedded(std::span<const EmbeddedTondrelFile> files, std::string_view name) {
  for (const EmbeddedTondrelFile& file : files) {
    if (file.name == name) {
      return {reinterpret_cast<const char*>(file.data.data()), file.data.size()};
    }
  }
  return {};
}

void add_module(std::string name, std::string_view file) {
  lua_support::add_static_builtin_lua_module(
      std::move(name), embedded(embedded_tondrel_files(), file),
      embedded(compiled_tondrel_files(), file));
}

int open_tondrel_files(lua_State* L) {
  push_tondrel_files_module(L);
  return 1;
}

}  // namespace

void register_tondrel_layer() {
  static std::once_flag once;
  std::call_once(once, [] {
    add_module("tondrel", "tondrel.lua");
    add_module("tondrel.core", "tondrel-core.lua");
    lua_support::add_context_setup_func([](lua_State* L) -> errors::Result<void> {
      if (auto room = lua_support::ensure_stack(L, 4); !room) return room;
      lua_support::StackGuard guard(L);
      lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
      lua_getfield(L, -1, "package");
      if (!lua_istable(L, -1) || lua_getfield(L, -1, "preload") != LUA_TTABLE) {
        return errors::fail("package.preload is not a table");
      }
      lua_pushcfunction(L, open_tondrel_files);
      lua_setfield(L, -2, "tondrel.files");
      return {};
    });
  });
}

}  // namespace lua_api
