#pragma once

// Argument readers of the time functions and the Time methods. A failure
// names the position, and the method for methods: "bad argument #2 to
// `Time.format`: error converting Lua table to String (expected string or
// number)"; plain functions leave out the " to `...`" part.

#include <cstdint>
#include <string>
#include <string_view>

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api::time_funcs {

// The conversion targets of numbers in failures.
inline constexpr std::string_view kU64Label = "u64";
inline constexpr std::string_view kF64Label = "f64";

// An empty `method` marks a plain function.
errors::Error argument_error(int position, std::string_view method, const errors::Error& cause);

// A string (UTF-8) or a number as its text.
errors::Result<std::string> text_argument(lua_State* L, int position, std::string_view method = {});

// A count of milliseconds: an integer of 0 or more, a float above -1 and
// below 2^64 cut toward zero, or a string read as either.
errors::Result<std::uint64_t> milliseconds_argument(lua_State* L, int position);

// A number, or a string Lua reads as one.
errors::Result<double> float_argument(lua_State* L, int position, std::string_view method);

}  // namespace lua_api::time_funcs
