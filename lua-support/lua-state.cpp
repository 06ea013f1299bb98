// Creating the Lua state with its library set, and the stack helpers.

#include "lua-support/lua-state.h"

#include <fmt/format.h>

#include "lua-support/search-path.h"

namespace lua_support {

namespace {

// Creates a Lua state with a restricted library set and provides the shared stack, registry and
// error-text helpers. LuaState::create runs open_libraries under call_protected, so an error
// raised while opening libraries comes back as a value. The functions that refuse C loading
// replace entries of the package table once that library is open. call_protected turns every
// failure into text through pop_error_text.
int loadlib_disabled(lua_State* L) {
  lua_pushliteral(L, "package.loadlib is disabled in safe mode");
  return lua_error(L);
}

// Returns its text instead of raising: require adds a searcher's string to its final message and
// goes on to the next searcher.
int c_searcher_disabled(lua_State* L) {
  lua_pushliteral(L, "\n\tcan't load C modules in safe mode");
  return 1;
}

// Says nothing: "module not found" tells of the C loaders once, above.
int c_root_searcher_disabled(lua_State*) { return 0; }

// Runs inside lua_pcall: every call here may raise (allocation failures).
int open_libraries(lua_State* L) {
  static const luaL_Reg libraries[] = {
      {LUA_GNAME, luaopen_base},          {LUA_LOADLIBNAME, luaopen_package},
      {LUA_COLIBNAME, luaopen_coroutine}, {LUA_TABLIBNAME, luaopen_table},
      {LUA_IOLIBNAME, luaopen_io},        {LUA_OSLIBNAME, luaopen_os},
      {LUA_STRLIBNAME, luaopen_string},   {LUA_MATHLIBNAME, luaopen_math},
      {LUA_UTF8LIBNAME, luaopen_utf8},
  };
  for (const luaL_Reg& lib : libraries) {
    luaL_requiref(L, lib.name, lib.func, 1);
    lua_pop(L, 1);
  }
  lua_getglobal(L, LUA_LOADLIBNAME);
  lua_pushcfunction(L, loadlib_disabled);
  lua_setfield(L, -2, "loadlib");
  // Searchers 3 and 4 load C libraries and all-in-one C libraries.
  lua_getfield(L, -1, "searchers");
  lua_pushcfunction(L, c_searcher_disabled);
  // Slots 3 and 4 are overwritten rather than removed, since the searchers list must stay without
  // gaps.
  lua_rawseti(L, -2, 3);
  lua_pushcfunction(L, c_root_searcher_disabled);
  lua_rawseti(L, -2, 4);
  lua_pop(L, 1);
  for (const char* field : {"path", "cpath"}) {
    lua_getfield(L, -1, field);
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    luaL_Buffer kept;
    luaL_buffinit(L, &kept);
    bool first = true;
    for_each_absolute_entry(std::string_view(text ? text : "", text ? length : 0),
                            [&](std::string_view entry) {
                              // The separator precedes every kept entry but the first, so
                              // "/a/?.lua;./?.lua;/c/?.lua" becomes "/a/?.lua;/c/?.lua".
                              if (!first) luaL_addchar(&kept, ';');
                              first = false;
                              luaL_addlstring(&kept, entry.data(), entry.size());
                            });
    luaL_pushresult(&kept);
    // The old string stays at -2 until now because `text` points into it; the package table is
    // therefore at -3.
    lua_setfield(L, -3, field);
    lua_pop(L, 1);
  }
  return 0;
}

}  // namespace

errors::Result<std::shared_ptr<LuaState>> LuaState::create() {
  lua_State* L = luaL_newstate();
  if (L == nullptr) return errors::fail("cannot create a Lua state: out of memory");
  // Owned before the libraries are opened, so a failure there closes the state on return.
  std::shared_ptr<LuaState> state(new LuaState(L));
  lua_pushcfunction(L, open_libraries);
  if (auto opened = call_protected(L, 0, 0); !opened) {
    return std::unexpected(std::move(opened.error()).add_context("opening the Lua libraries"));
  }
  return state;
}

// Closing runs the pending __gc metamethods, including those that destroy closure bodies.
LuaState::~LuaState() { lua_close(state_); }

std::string_view kind_name(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TNIL:
      return "nil";
    case LUA_TBOOLEAN:
      return "boolean";
    case LUA_TLIGHTUSERDATA:
      return "lightuserdata";
    case LUA_TNUMBER:
      return lua_isinteger(L, index) ? "integer" : "number";
    case LUA_TSTRING:
      return "string";
    case LUA_TTABLE:
      return "table";
    case LUA_TFUNCTION:
      return "function";
    case LUA_TTHREAD:
      return "thread";
    case LUA_TUSERDATA:
      return "userdata";
    // LUA_TNONE ends up here, so a missing argument is reported as "nil".
    default:
      return "nil";
  }
}

std::string pop_error_text(lua_State* L) {
  std::string text;
  if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
    std::size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    text.assign(s, len);
  } else if (luaL_getmetafield(L, -1, "__tostring") != LUA_TNIL) {
    // Calling __tostring may fail in turn; its own error text is used then.
    lua_pushvalue(L, -2);
    // Only a string result counts. Otherwise the text names the type of the original error object,
    // now at -2, as in "(error object is a table value)".
    if (lua_pcall(L, 1, 1, 0) == LUA_OK && lua_type(L, -1) == LUA_TSTRING) {
      std::size_t len = 0;
      const char* s = lua_tolstring(L, -1, &len);
      text.assign(s, len);
    } else {
      text = fmt::format("(error object is a {} value)", luaL_typename(L, -2));
    }
    lua_pop(L, 1);
  } else {
    text = fmt::format("(error object is a {} value)", luaL_typename(L, -1));
  }
  lua_pop(L, 1);
  return text;
}

errors::Result<void> call_protected(lua_State* L, int nargs, int nresults) {
  // lua_pcall removes the function and its arguments even on failure, and pop_error_text removes
  // the error object, so nothing of the call remains.
  if (lua_pcall(L, nargs, nresults, 0) != LUA_OK) return errors::fail(pop_error_text(L));
  return {};
}

errors::Result<void> ensure_stack(lua_State* L, int slots) {
  // lua_checkstack reports failure by its return value instead of raising.
  if (!lua_checkstack(L, slots)) return errors::fail("Lua stack overflow");
  return {};
}

void push_registry_value(lua_State* L, std::string_view key) {
  lua_pushlstring(L, key.data(), key.size());
  // A raw read; an absent key pushes nil, so exactly one value is pushed in either case.
  lua_rawget(L, LUA_REGISTRYINDEX);
}

void set_registry_value(lua_State* L, std::string_view key) {
  lua_pushlstring(L, key.data(), key.size());
  // lua_rawset expects the key below the value, but the value was pushed first by the caller.
  lua_insert(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

}  // namespace lua_support
