// Reading a Lua number, or a string Lua converts to one, without leaving
// anything on the stack.

#include "lua-support/lua-integer.h"

namespace lua_support {

std::optional<LuaNumber> number_at(lua_State* L, int position) {
  const int type = lua_type(L, position);
  if (type != LUA_TNUMBER && type != LUA_TSTRING) return std::nullopt;
  StackGuard guard(L);
  lua_pushvalue(L, position);
  if (type == LUA_TSTRING) {
    if (lua_stringtonumber(L, lua_tostring(L, -1)) == 0) return std::nullopt;
  }
  LuaNumber number;
  number.is_integer = lua_isinteger(L, -1);
  if (number.is_integer) number.integer = lua_tointeger(L, -1);
  number.number = lua_tonumber(L, -1);
  return number;
}

}  // namespace lua_support
