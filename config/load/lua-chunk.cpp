// Running a named Lua chunk.

#include "config/load/lua-chunk.h"

#include <string>

namespace config::load {

errors::Result<void> run_chunk(lua_State* L, std::string_view text, std::string_view chunk_name) {
  if (auto room = lua_support::ensure_stack(L, 2); !room) return room;
  const std::string name(chunk_name);
  if (luaL_loadbufferx(L, text.data(), text.size(), name.c_str(), "t") != LUA_OK) {
    return errors::fail(lua_support::pop_error_text(L));
  }
  return lua_support::call_protected(L, 0, 1);
}

}  // namespace config::load
