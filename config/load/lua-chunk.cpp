// Running a named Lua chunk.

#include "config/load/lua-chunk.h"

#include <string>

#include "lua-support/async-function.h"

namespace config::load {

errors::Result<void> run_chunk(lua_State* L, std::string_view text, std::string_view chunk_name) {
  if (auto room = lua_support::ensure_stack(L, 2); !room) return room;
  const std::string name(chunk_name);
  if (luaL_loadbufferx(L, text.data(), text.size(), name.c_str(), "t") != LUA_OK) {
    return errors::fail(lua_support::pop_error_text(L));
  }
  // As a coroutine, so that the script may call functions that wait; this
  // thread blocks meanwhile.
  return lua_support::call_blocking(L, 0, 1);
}

}  // namespace config::load
