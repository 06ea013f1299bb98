// Pushing the native results of the multiplexer objects as Lua values.

#include "lua-api/mux/lua-values.h"

#include <limits>

namespace lua_api {

errors::Result<void> push_unsigned(lua_State* L, std::uint64_t value) {
  if (auto room = lua_support::ensure_stack(L, 1); !room) return room;
  if (value > static_cast<std::uint64_t>(std::numeric_limits<lua_Integer>::max())) {
    lua_pushnumber(L, static_cast<lua_Number>(value));
  } else {
    lua_pushinteger(L, static_cast<lua_Integer>(value));
  }
  return {};
}

errors::Result<void> push_text(lua_State* L, std::string_view text) {
  if (auto room = lua_support::ensure_stack(L, 1); !room) return room;
  lua_pushlstring(L, text.data(), text.size());
  return {};
}

errors::Result<void> push_optional_text(lua_State* L, const std::optional<std::string>& text) {
  if (text) return push_text(L, *text);
  if (auto room = lua_support::ensure_stack(L, 1); !room) return room;
  lua_pushnil(L);
  return {};
}

errors::Result<void> push_text_map(lua_State* L, const std::map<std::string, std::string>& map) {
  if (auto room = lua_support::ensure_stack(L, 3); !room) return room;
  lua_createtable(L, 0, static_cast<int>(map.size()));
  for (const auto& [key, value] : map) {
    lua_pushlstring(L, key.data(), key.size());
    lua_pushlstring(L, value.data(), value.size());
    lua_rawset(L, -3);
  }
  return {};
}

}  // namespace lua_api
