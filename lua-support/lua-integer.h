#pragma once

// Integer arguments of Lua functions: a Lua integer, a float cut toward
// zero, or a string that Lua reads as a number, checked against the range
// of the C++ type. Failures are conversion errors to the caller's target
// name ("error converting Lua table to u32 (expected number or string
// coercible to number)", "... (out of range)"); the caller names the
// argument's position.
//
//   auto pid = lua_support::integer_at<std::uint32_t>(L, 1, "u32");

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "errors/error.h"
#include "lua-support/lua-error.h"
#include "lua-support/lua-state.h"

namespace lua_support {

inline constexpr std::string_view kNumberDetail = "expected number or string coercible to number";

// The number at `position` (strings Lua reads as numbers included) as an
// integer or a float, or none.
struct LuaNumber {
  bool is_integer = false;
  lua_Integer integer = 0;
  lua_Number number = 0;
};
std::optional<LuaNumber> number_at(lua_State* L, int position);

template <class T>
errors::Result<T> integer_at(lua_State* L, int position, std::string_view target) {
  const std::string source(kind_name(L, position));
  auto number = number_at(L, position);
  if (!number) return std::unexpected(conversion_error(source, target, kNumberDetail));
  auto out_of_range = [&] {
    return std::unexpected(conversion_error(source, target, "out of range"));
  };
  if (number->is_integer) {
    const lua_Integer value = number->integer;
    if constexpr (std::is_unsigned_v<T>) {
      if (value < 0) return out_of_range();
      if constexpr (sizeof(T) < sizeof(lua_Integer)) {
        if (value > static_cast<lua_Integer>(std::numeric_limits<T>::max())) return out_of_range();
      }
    } else if constexpr (sizeof(T) < sizeof(lua_Integer)) {
      if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
        return out_of_range();
      }
    }
    return static_cast<T>(value);
  }
  const lua_Number truncated = std::trunc(number->number);
  // The bounds as floats: the upper one is exclusive (2^digits). Written so
  // that NaN fails too.
  const lua_Number low = static_cast<lua_Number>(std::numeric_limits<T>::min());
  const lua_Number high = std::ldexp(1.0, std::numeric_limits<T>::digits);
  if (!(truncated >= low && truncated < high)) return out_of_range();
  return static_cast<T>(truncated);
}

}  // namespace lua_support
