// The list of setup functions and the module tables.

#include "lua-support/module-registry.h"

#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace lua_support {

namespace {

// The registered setup functions in registration order, with the mutex that every read and write
// of the list takes.
struct SetupFuncs {
  std::mutex mutex;
  std::vector<ContextSetupFunc> funcs;
};

// Built on first use, so registering from a static initializer works whatever the initialization
// order. The list is never destroyed, so it can still be used while other statics are torn down.
SetupFuncs& setup_funcs() {
  static SetupFuncs* list = new SetupFuncs();  // lives until exit
  return *list;
}

}  // namespace

void add_context_setup_func(ContextSetupFunc func) {
  SetupFuncs& list = setup_funcs();
  std::lock_guard lock(list.mutex);
  list.funcs.push_back(std::move(func));
}

errors::Result<void> run_context_setup_funcs(lua_State* L) {
  SetupFuncs& list = setup_funcs();
  // The mutex is not recursive and stays held while the setup functions run, which is why none of
  // them may register another one.
  std::lock_guard lock(list.mutex);
  for (const ContextSetupFunc& func : list.funcs) {
    StackGuard guard(L);
    if (auto done = func(L); !done) return done;
  }
  return {};
}

errors::Result<void> get_or_create_module(lua_State* L, std::string_view name) {
  // The deepest point is _G, package, loaded, the new table, the name and a copy of the table: six
  // slots.
  if (auto room = ensure_stack(L, 6); !room) return room;
  // Raw reads: a metatable on _G must not run here.
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushliteral(L, "package");
  if (lua_rawget(L, -2) != LUA_TTABLE) {
    lua_pop(L, 2);
    return errors::fail("get _G.package: package is not a table");
  }
  lua_pushliteral(L, "loaded");
  if (lua_rawget(L, -2) != LUA_TTABLE) {
    lua_pop(L, 3);
    return errors::fail("get package.loaded: package.loaded is not a table");
  }
  // Stack: _G, package, loaded.
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, -2);
  if (!lua_istable(L, -1)) {
    if (!lua_isnil(L, -1)) {
      // The kind is read before the pop, while the offending value is still on the stack.
      const std::string kind(kind_name(L, -1));
      lua_pop(L, 4);
      return errors::failf(
          "cannot register module {} as package.loaded.{} is already set to a value of type {}",
          name, name, kind);
    }
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushlstring(L, name.data(), name.size());
    lua_pushvalue(L, -2);
    // Index -4 is package.loaded here. The set consumes the name and the copy, leaving the new
    // table on top just as in the path where it already existed.
    lua_rawset(L, -4);
  }
  // Moves the module into the slot of _G, so that popping package and loaded leaves just the
  // module.
  lua_replace(L, -4);
  lua_pop(L, 2);
  return {};
}

errors::Result<void> get_or_create_sub_module(lua_State* L, std::string_view name) {
  // The six slots ensured by this call also cover the rest of this function, which needs at most
  // four: corvane, the new table, the name and the copy.
  if (auto corvane = get_or_create_module(L, "corvane"); !corvane) return corvane;
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, -2);
  if (lua_istable(L, -1)) {
    // Takes corvane out from below the sub-module, so the caller finds one new value.
    lua_remove(L, -2);
    return {};
  }
  if (!lua_isnil(L, -1)) {
    const std::string kind(kind_name(L, -1));
    lua_pop(L, 2);
    return errors::failf(
        "cannot register module corvane.{} as it is already set to a value of type {}", name, kind);
  }
  lua_pop(L, 1);
  lua_newtable(L);
  lua_pushlstring(L, name.data(), name.size());
  lua_pushvalue(L, -2);
  lua_rawset(L, -4);
  lua_remove(L, -2);
  return {};
}

}  // namespace lua_support
