// The readers follow Lua's own string-to-number rules, with one addition:
// a string of decimal digits is read as an unsigned 64-bit integer first,
// so counts above Lua's largest integer stay exact.

#include "lua-api/time-funcs/lua-arguments.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "lua-support/lua-convert.h"
#include "lua-support/lua-error.h"
#include "utf8/validate.h"

namespace lua_api::time_funcs {

namespace {

using lua_support::conversion_error;

constexpr std::string_view kNumberDetail = "expected number or string coercible to number";

// The number at `position` pushed on the stack, or false.
bool push_number(lua_State* L, int position) {
  const int type = lua_type(L, position);
  if (type == LUA_TNUMBER) {
    lua_pushvalue(L, position);
    return true;
  }
  return type == LUA_TSTRING && lua_stringtonumber(L, lua_tostring(L, position)) != 0;
}

}  // namespace

errors::Error argument_error(int position, std::string_view method, const errors::Error& cause) {
  if (method.empty()) return errors::Error(fmt::format("bad argument #{}: {}", position, cause.to_string()));
  return errors::Error(fmt::format("bad argument #{} to `{}`: {}", position, method, cause.to_string()));
}

errors::Result<std::string> text_argument(lua_State* L, int position, std::string_view method) {
  const int type = lua_type(L, position);
  if (type != LUA_TSTRING && type != LUA_TNUMBER) {
    return std::unexpected(argument_error(
        position, method,
        conversion_error(lua_support::kind_name(L, position), "String", "expected string or number")));
  }
  // A number is converted on a copy, so the argument itself stays a number.
  lua_pushvalue(L, position);
  std::size_t len = 0;
  const char* s = lua_tolstring(L, -1, &len);
  std::string text(s, len);
  lua_pop(L, 1);
  if (auto bad = utf8::check(text)) {
    return std::unexpected(argument_error(
        position, method, conversion_error("string", lua_support::kTextLabel, bad->to_string())));
  }
  return text;
}

errors::Result<std::uint64_t> milliseconds_argument(lua_State* L, int position) {
  const std::string source(lua_support::kind_name(L, position));
  auto fail = [&](std::string_view detail) {
    return std::unexpected(argument_error(position, {}, conversion_error(source, kU64Label, detail)));
  };
  if (lua_type(L, position) == LUA_TSTRING) {
    std::size_t len = 0;
    const char* s = lua_tolstring(L, position, &len);
    std::uint64_t exact = 0;
    const auto [end, ec] = std::from_chars(s, s + len, exact);
    if (ec == std::errc() && end == s + len && len > 0) return exact;
  }
  lua_support::StackGuard guard(L);
  if (!push_number(L, position)) return fail(kNumberDetail);
  if (lua_isinteger(L, -1)) {
    const lua_Integer value = lua_tointeger(L, -1);
    if (value < 0) return fail("out of range");
    return static_cast<std::uint64_t>(value);
  }
  const lua_Number value = lua_tonumber(L, -1);
  // Written so that NaN fails too.
  if (!(value > -1.0 && value < std::ldexp(1.0, 64))) return fail("out of range");
  return static_cast<std::uint64_t>(value);
}

errors::Result<double> float_argument(lua_State* L, int position, std::string_view method) {
  lua_support::StackGuard guard(L);
  if (!push_number(L, position)) {
    return std::unexpected(argument_error(
        position, method,
        conversion_error(lua_support::kind_name(L, position), kF64Label, kNumberDetail)));
  }
  return static_cast<double>(lua_tonumber(L, -1));
}

}  // namespace lua_api::time_funcs
