// The Url userdata: the parsed URL lives inside the userdata and its fields
// are sliced out of it on each read.

#include "lua-api/url-funcs/url-object.h"

#include <new>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace lua_api::url_funcs {

namespace {

// Serves both as the registry key that luaL_checkudata compares against and as the type name Lua
// shows in its own error messages.
constexpr const char* kMetatable = "Url";

// Raises a Lua error, and so does not return, when the value is not a Url. The reference points
// into the userdata and holds only while Lua keeps that userdata alive.
url::Url& url_at(lua_State* L, int index) {
  return *static_cast<url::Url*>(luaL_checkudata(L, index, kMetatable));
}

void push_text(lua_State* L, std::string_view text) { lua_pushlstring(L, text.data(), text.size()); }

// Keeps absent and empty apart: no value becomes nil, while an empty view becomes an empty string.
void push_text(lua_State* L, std::optional<std::string_view> text) {
  if (text) {
    push_text(L, *text);
  } else {
    lua_pushnil(L);
  }
}

// Pushes the value of one field; false for a key that is none.
bool push_field(lua_State* L, std::string_view key, const url::Url& u) {
  if (key == "scheme") {
    push_text(L, u.scheme());
  } else if (key == "username") {
    push_text(L, u.username());
  } else if (key == "password") {
    push_text(L, u.password());
  } else if (key == "host") {
    push_text(L, u.host());
  } else if (key == "port") {
    if (u.port()) {
      lua_pushinteger(L, *u.port());
    } else {
      lua_pushnil(L);
    }
  } else if (key == "query") {
    push_text(L, u.query());
  } else if (key == "fragment") {
    push_text(L, u.fragment());
  } else if (key == "path") {
    push_text(L, u.path());
  } else if (key == "file_path") {
    const auto path = url::file_path_of(u.path());
    if (path) {
      // lua_pushlstring copies the bytes, so the local path may be destroyed afterwards.
      push_text(L, std::string_view(*path));
    } else {
      lua_pushnil(L);
    }
  } else {
    return false;
  }
  return true;
}

int url_index(lua_State* L) {
  {
    const url::Url& u = url_at(L, 1);
    std::size_t length = 0;
    // Only real strings are looked up. A key such as 5 leaves key null and goes to the message,
    // where luaL_tolstring renders it as '5'.
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tolstring(L, 2, &length) : nullptr;
    if (key != nullptr && push_field(L, std::string_view(key, length), u)) return 1;
    const std::string message = fmt::format(
        "attempt to get an unknown field '{}'",
        key != nullptr ? std::string_view(key, length) : std::string_view(luaL_tolstring(L, 2, nullptr)));
    push_text(L, std::string_view(message));
  }
  return lua_error(L);
}

int url_tostring(lua_State* L) {
  push_text(L, url_at(L, 1).as_str());
  return 1;
}

// Lua frees the userdata block itself, so only the destructor is run here.
int url_gc(lua_State* L) {
  url_at(L, 1).~Url();
  return 0;
}

}  // namespace

errors::Result<void> push_url(lua_State* L, url::Url u) {
  // Three slots cover the deepest point: the userdata, its metatable and the value being set on
  // it.
  if (auto room = lua_support::ensure_stack(L, 3); !room) return room;
  void* storage = lua_newuserdatauv(L, sizeof(url::Url), 0);
  // The URL is constructed before the metatable is attached, so __gc can never run on
  // uninitialized storage.
  new (storage) url::Url(std::move(u));
  // True only for the first Url in a Lua state; later calls push the stored metatable. Either way
  // it ends up on top for lua_setmetatable.
  if (luaL_newmetatable(L, kMetatable)) {
    lua_pushcfunction(L, url_index);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, url_tostring);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, url_gc);
    lua_setfield(L, -2, "__gc");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
  }
  lua_setmetatable(L, -2);
  return {};
}

errors::Result<void> push_optional_url(lua_State* L, std::optional<url::Url> u) {
  if (!u) {
    if (auto room = lua_support::ensure_stack(L, 1); !room) return room;
    lua_pushnil(L);
    return {};
  }
  return push_url(L, std::move(*u));
}

}  // namespace lua_api::url_funcs
