// The Time metatable is built once per Lua state, on the first push.

#include "lua-api/time-funcs/time-object.h"

#include <cmath>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "lua-api/time-funcs/lua-arguments.h"
#include "lua-api/time-funcs/sun-times.h"
#include "lua-api/time-funcs/time-format.h"
#include "lua-support/lua-error.h"
#include "lua-support/lua-function.h"

namespace lua_api::time_funcs {

namespace {

constexpr const char* kTypeName = "Time";

errors::Result<Instant> self_time(lua_State* L, std::string_view method) {
  auto self_error = [&](const errors::Error& cause) {
    return errors::failf("bad argument `self` to `{}`: {}", method, cause.to_string());
  };
  if (lua_gettop(L) == 0) {
    return self_error(lua_support::conversion_error("missing argument", "userdata"));
  }
  const void* data = luaL_testudata(L, 1, kTypeName);
  if (!data) return self_error(errors::Error("userdata is not expected type"));
  return *static_cast<const Instant*>(data);
}

errors::Result<int> push_text(lua_State* L, const std::string& text) {
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

errors::Result<int> format_method(lua_State* L, std::string_view method, Zone zone) {
  auto self = self_time(L, method);
  if (!self) return std::unexpected(self.error());
  auto format = text_argument(L, 2, method);
  if (!format) return std::unexpected(format.error());
  auto text = format_time(*self, zone, *format);
  if (!text) return std::unexpected(text.error());
  return push_text(L, *text);
}

errors::Result<int> format_local(lua_State* L) { return format_method(L, "Time.format", Zone::Local); }

errors::Result<int> format_utc(lua_State* L) { return format_method(L, "Time.format_utc", Zone::Utc); }

errors::Result<int> sun_times(lua_State* L) {
  constexpr std::string_view kMethod = "Time.sun_times";
  auto self = self_time(L, kMethod);
  if (!self) return std::unexpected(self.error());
  auto latitude = float_argument(L, 2, kMethod);
  if (!latitude) return std::unexpected(latitude.error());
  auto longitude = float_argument(L, 3, kMethod);
  if (!longitude) return std::unexpected(longitude.error());
  if (std::abs(*latitude) > 90 || std::abs(*longitude) > 180) {
    return errors::fail("Latitude or longitude are not within valid ranges.");
  }
  const SunDay day = sun_day(*self, *latitude, *longitude);
  const SunState state = sun_state(*self, day);
  if (auto room = lua_support::ensure_stack(L, 4); !room) return std::unexpected(room.error());
  lua_createtable(L, 0, 4);
  if (const auto* times = std::get_if<SunRiseAndSet>(&day)) {
    if (auto pushed = push_time(L, times->rise); !pushed) return std::unexpected(pushed.error());
    lua_setfield(L, -2, "rise");
    if (auto pushed = push_time(L, times->set); !pushed) return std::unexpected(pushed.error());
    lua_setfield(L, -2, "set");
  }
  lua_pushboolean(L, state.up);
  lua_setfield(L, -2, "up");
  lua_pushnumber(L, state.progression);
  lua_setfield(L, -2, "progression");
  return 1;
}

int tostring_metamethod(lua_State* L) {
  const auto* instant = static_cast<const Instant*>(luaL_checkudata(L, 1, kTypeName));
  const std::string text = fmt::format("Time(utc: {})", to_rfc3339_utc(*instant));
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

}  // namespace

errors::Result<void> push_time(lua_State* L, const Instant& instant) {
  if (auto room = lua_support::ensure_stack(L, 4); !room) return room;
  auto* slot = static_cast<Instant*>(lua_newuserdatauv(L, sizeof(Instant), 0));
  *slot = instant;
  if (luaL_newmetatable(L, kTypeName)) {
    lua_pushcfunction(L, tostring_metamethod);
    lua_setfield(L, -2, "__tostring");
    lua_createtable(L, 0, 3);
    lua_pushcfunction(L, lua_support::lua_function<format_local>);
    lua_setfield(L, -2, "format");
    lua_pushcfunction(L, lua_support::lua_function<format_utc>);
    lua_setfield(L, -2, "format_utc");
    lua_pushcfunction(L, lua_support::lua_function<sun_times>);
    lua_setfield(L, -2, "sun_times");
    lua_setfield(L, -2, "__index");
  }
  lua_setmetatable(L, -2);
  return {};
}

}  // namespace lua_api::time_funcs
