#pragma once

// Lua modules built into the programs as source text. Each registered module
// is compiled into package.preload of every context, so `require` finds it
// and runs it once per context; nothing of it runs before that. The text is
// parsed once per process, or never when the program carries it compiled:
// contexts load the compiled form (a program builds several contexts before
// its command runs).
//
//   lua_support::add_builtin_lua_module("tondrel.core", core_source);
//
// Chunk names are "=tondrel-tty/<name>.lua", so errors name that file.

#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_support {

struct BuiltinLuaModule {
  std::string name;
  std::string source;
};

// Adds a module to the process-wide table, after those added before; a name
// added again replaces the earlier text in its place.
void add_builtin_lua_module(std::string name, std::string source);
// The same with the text's chunk compiled at build time as lua_dump writes it
// (lua-support/precompile/), which contexts load instead of parsing the
// text; a compiled form this Lua refuses is dropped for the text.
void add_builtin_lua_module(std::string name, std::string source, std::string compiled);
// The same for texts and chunks with static storage (the program's own),
// which the table refers to instead of copying them.
void add_static_builtin_lua_module(std::string name, std::string_view source,
                                   std::string_view compiled);

// The table, in order.
std::vector<BuiltinLuaModule> builtin_lua_modules();

// Compiles every module of the table into package.preload. Failures carry
// "compiling the built-in module {name}" or "get package.preload".
errors::Result<void> register_builtin_lua_modules(lua_State* L);

}  // namespace lua_support
