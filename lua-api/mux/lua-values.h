#pragma once

// How native results of the multiplexer objects become Lua values, the same
// way for every object: ids and counts as integers (beyond the signed 64-bit
// range as floats), optional values as nil when absent, lists as sequence
// tables from 1 (empty lists as empty tables), maps of texts as tables.
// Each pusher pushes exactly one value, or nothing when it fails (the stack
// cannot grow).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api {

errors::Result<void> push_unsigned(lua_State* L, std::uint64_t value);
errors::Result<void> push_text(lua_State* L, std::string_view text);
errors::Result<void> push_optional_text(lua_State* L, const std::optional<std::string>& text);
errors::Result<void> push_text_map(lua_State* L, const std::map<std::string, std::string>& map);

// A sequence table of `items`, each pushed by `push_item`.
template <class T, class PushItem>
errors::Result<void> push_list(lua_State* L, const std::vector<T>& items, PushItem push_item) {
  if (auto room = lua_support::ensure_stack(L, 2); !room) return room;
  lua_createtable(L, static_cast<int>(items.size()), 0);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (auto pushed = push_item(L, items[i]); !pushed) {
      lua_pop(L, 1);
      return pushed;
    }
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  return {};
}

// A method's result from a push: one value on the stack, or the push's failure.
inline errors::Result<int> pushed_one(errors::Result<void> pushed) {
  if (!pushed) return std::unexpected(std::move(pushed.error()));
  return 1;
}

}  // namespace lua_api
