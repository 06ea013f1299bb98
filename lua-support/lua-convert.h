#pragma once

// The bridge between Lua values and dynamic value trees.
//
// lua_value_to_dynamic decides for every table whether it is an array (its
// index 1 is not nil) or an object; a table met again further down its own
// path becomes Null, so self-referencing tables convert. dynamic_to_lua_value
// builds fresh tables. Both stop at kMaxNestingDepth levels with
// "value nested deeper than 512 levels".
//
// from_lua_via_dynamic takes a typed value straight from a Lua value through
// the tree and T's from_dynamic; unknown and deprecated keys are warnings.

#include <string>
#include <string_view>
#include <utility>

#include "dynamic-value/convert.h"
#include "dynamic-value/value.h"
#include "errors/error.h"
#include "lua-support/lua-error.h"
#include "lua-support/lua-state.h"

namespace lua_support {

// The target named when a string is not UTF-8.
inline constexpr std::string_view kTextLabel = "UTF-8 text";
// The target named for the key of an array-style table that does not fit.
inline constexpr std::string_view kArrayIndexLabel = "numeric array index";
// The target of records converted without a type path of their own.
inline constexpr std::string_view kGenericLabel = "a value of the expected type";

// The Lua value at `index` as a tree. Metamethods and __corvane_to_dynamic
// run protected; their errors come back as values.
errors::Result<dynamic_value::Value> lua_value_to_dynamic(lua_State* L, int index);

// Whether the table at `index` is of array style: its index 1, read the
// normal way (an __index metamethod takes part, under protection), is not
// nil. A failing read counts as object style.
bool is_array_style(lua_State* L, int index);

// The keys of an array-style table whose elements 1..count were read: any
// other key fails with the conversion error to kArrayIndexLabel, "Unexpected
// key {} for array style table", the key as LuaValuePrinter shows it.
errors::Result<void> check_array_keys(lua_State* L, int index, lua_Integer count);

// Pushes `value` as one Lua value; pushes nothing on failure.
errors::Result<void> dynamic_to_lua_value(lua_State* L, const dynamic_value::Value& value);

// How from_lua_via_dynamic names a failure of lua_value_to_dynamic: wrapped in
// a conversion error to the target label, or passed on unchanged.
enum class TreeFailure { Wrap, PassOn };

template <class T>
errors::Result<T> from_lua_via_dynamic(lua_State* L, int index, std::string_view label,
                                       TreeFailure tree_failure = TreeFailure::Wrap) {
  const std::string source(kind_name(L, index));
  auto tree = lua_value_to_dynamic(L, index);
  if (!tree) {
    if (tree_failure == TreeFailure::PassOn) return std::unexpected(std::move(tree.error()));
    return std::unexpected(conversion_error(source, label, tree.error().to_string()));
  }
  auto record = dynamic_value::from_dynamic<T>(
      *tree, dynamic_value::ConversionOptions{dynamic_value::FieldPolicy::Warn,
                                              dynamic_value::FieldPolicy::Warn});
  if (!record) return std::unexpected(conversion_error(source, label, record.error().to_string()));
  return std::move(*record);
}

}  // namespace lua_support
