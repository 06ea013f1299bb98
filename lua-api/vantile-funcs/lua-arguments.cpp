// Argument conversions of the module's Lua functions.

#include "lua-api/vantile-funcs/lua-arguments.h"

#include "lua-support/lua-convert.h"
#include "lua-support/lua-error.h"
#include "lua-support/lua-function.h"
#include "utf8/validate.h"

namespace lua_api::vantile_funcs {

namespace {

using lua_support::bad_argument;
using lua_support::conversion_error;

// 2^64 as a float: the first value a 64-bit unsigned width cannot hold.
constexpr lua_Number kWidthLimit = 18446744073709551616.0;

// Turns one stack slot of a Lua call into a C++ value, or into an error that names the argument's
// position, the kind found and the target type. Each conversion looks at the Lua type before it
// reads the value, and hands a failure back as a result for the caller to pass on. The position is
// expected to count from the bottom of the frame: it is the number a script sees in the error, and
// width_argument still uses it after pushing a converted number on top.
std::unexpected<errors::Error> width_failure(lua_State* L, int position, std::string_view detail) {
  return std::unexpected(bad_argument(
      position, conversion_error(lua_support::kind_name(L, position), kWidthLabel, detail)));
}

}  // namespace

errors::Result<std::string_view> text_argument(lua_State* L, int position) {
  const int type = lua_type(L, position);
  if (type != LUA_TSTRING && type != LUA_TNUMBER) {
    return std::unexpected(
        bad_argument(position, conversion_error(lua_support::kind_name(L, position), "String",
                                                "expected string or number")));
  }
  // A Lua string can hold any bytes, so it is checked before the view goes out; the text of a
  // number is not.
  if (type == LUA_TSTRING) {
    std::size_t len = 0;
    const char* s = lua_tolstring(L, position, &len);
    const std::string_view text(s, len);
    if (auto bad = utf8::check(text)) {
      return std::unexpected(bad_argument(
          position, conversion_error("string", lua_support::kTextLabel, bad->to_string())));
    }
    return text;
  }
  // The number becomes its text in its stack slot, as tostring writes it.
  std::size_t len = 0;
  const char* s = lua_tolstring(L, position, &len);
  return std::string_view(s, len);
}

errors::Result<std::size_t> width_argument(lua_State* L, int position) {
  const int type = lua_type(L, position);
  lua_support::StackGuard guard(L);
  int number = position;
  if (type == LUA_TSTRING) {
    if (lua_stringtonumber(L, lua_tostring(L, position)) == 0) {
      return width_failure(L, position, "expected number or string coercible to number");
    }
    // The conversion pushes the number and leaves the argument's own slot as it was, so the error
    // for '-2' still names a string.
    number = lua_gettop(L);
  } else if (type != LUA_TNUMBER) {
    return width_failure(L, position, "expected number or string coercible to number");
  }
  // An integer does not pass through lua_Number, which as a double would round 2^53 + 1 to 2^53.
  if (lua_isinteger(L, number)) {
    const lua_Integer value = lua_tointeger(L, number);
    if (value < 0) return width_failure(L, position, "out of range");
    return static_cast<std::size_t>(value);
  }
  const lua_Number value = lua_tonumber(L, number);
  // Written so that NaN fails too.
  if (!(value > -1.0 && value < kWidthLimit)) return width_failure(L, position, "out of range");
  // The cast cuts toward zero, so -0.5 counts as 0.
  return static_cast<std::size_t>(value);
}

errors::Result<void> table_argument(lua_State* L, int position, std::string_view target) {
  if (lua_istable(L, position)) return {};
  return std::unexpected(bad_argument(
      position, conversion_error(lua_support::kind_name(L, position), target, "expected table")));
}

}  // namespace lua_api::vantile_funcs
