// Closures over C++ function objects, and argument helpers.

#include "lua-support/lua-function.h"

#include <new>

#include "lua-support/lua-error.h"
#include "utf8/validate.h"

namespace lua_support {

namespace {

// Lets Lua own C++ function objects and reads text arguments for functions called from Lua.
// push_closure places the body in a userdata, the only upvalue of closure_call, and the metatable
// registered under this name makes closure_gc destroy the body on collection.
constexpr const char* kClosureMetatable = "corvane-closure";

int closure_gc(lua_State* L) {
  auto* body = static_cast<LuaClosureBody*>(lua_touserdata(L, 1));
  // Lua frees the memory block itself; only the destructor has to be run by hand.
  body->~LuaClosureBody();
  return 0;
}

int closure_call(lua_State* L) {
  auto* body = static_cast<LuaClosureBody*>(lua_touserdata(L, lua_upvalueindex(1)));
  int count = 0;
  // The temporary result is destroyed at the end of the condition, before lua_error jumps.
  if (detail::run_body(L, (*body)(L), count)) return lua_error(L);
  return count;
}

}  // namespace

void push_closure(lua_State* L, LuaClosureBody body) {
  void* memory = lua_newuserdatauv(L, sizeof(LuaClosureBody), 0);
  new (memory) LuaClosureBody(std::move(body));
  if (luaL_newmetatable(L, kClosureMetatable)) {
    lua_pushcfunction(L, closure_gc);
    lua_setfield(L, -2, "__gc");
  }
  // Set after the body is constructed, so __gc cannot meet raw memory.
  lua_setmetatable(L, -2);
  lua_pushcclosure(L, closure_call, 1);
}

errors::Error bad_argument(int position, const errors::Error& inner) {
  return errors::Error(fmt::format("bad argument #{}: {}", position, inner.to_string()));
}

errors::Result<std::string> arg_text(lua_State* L, int position) {
  const int type = lua_type(L, position);
  if (type == LUA_TSTRING || type == LUA_TNUMBER) {
    std::size_t len = 0;
    // Converts a number argument to a string in its stack slot as well.
    const char* s = lua_tolstring(L, position, &len);
    return std::string(s, len);
  }
  return std::unexpected(
      bad_argument(position, conversion_error(kind_name(L, position), "String")));
}

errors::Result<std::string> arg_utf8_text(lua_State* L, int position) {
  const int type = lua_type(L, position);
  if (type != LUA_TSTRING && type != LUA_TNUMBER) {
    return std::unexpected(bad_argument(
        position, conversion_error(kind_name(L, position), "String", "expected string or number")));
  }
  std::size_t len = 0;
  const char* s = lua_tolstring(L, position, &len);
  std::string text(s, len);
  if (auto bad = utf8::check(text)) {
    return std::unexpected(
        bad_argument(position, conversion_error("string", "String", bad->to_string())));
  }
  return text;
}

}  // namespace lua_support
