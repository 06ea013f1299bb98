// JsonValue to Lua, built inside protected calls.

#include "lua-api/serialization/json-to-lua.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "dynamic-value/value.h"

namespace lua_api::serialization {

namespace {

// Builds one Lua value from a JsonValue or from plain text. Each public push places a C function
// and a light userdata with the address of the caller's data on the stack, then runs them through
// call_protected. Inside, the C function reads the address back from slot 1, and push_tree
// recurses through arrays and objects, leaving one finished value on top at each level.
int size_hint(std::size_t n) {
  return static_cast<int>(std::min<std::size_t>(n, std::numeric_limits<int>::max()));
}

void push_string(lua_State* L, const std::string& text) {
  lua_pushlstring(L, text.data(), text.size());
}

void push_tree(lua_State* L, const JsonValue& value, std::size_t depth) {
  using Type = JsonValue::value_t;
  switch (value.type()) {
    case Type::null:
    case Type::discarded:
    case Type::binary:
      lua_pushnil(L);
      return;
    case Type::boolean:
      lua_pushboolean(L, value.get<bool>());
      return;
    case Type::number_integer:
      lua_pushinteger(L, value.get<std::int64_t>());
      return;
    case Type::number_unsigned: {
      const std::uint64_t u = value.get<std::uint64_t>();
      // Lua integers are signed, so the largest that fits is 2^63 - 1. The next value,
      // 9223372036854775808, is pushed as a float, where a plain cast would turn it negative.
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<lua_Integer>::max())) {
        lua_pushinteger(L, static_cast<lua_Integer>(u));
      } else {
        lua_pushnumber(L, static_cast<lua_Number>(u));
      }
      return;
    }
    case Type::number_float:
      lua_pushnumber(L, value.get<double>());
      return;
    case Type::string:
      push_string(L, value.get_ref<const std::string&>());
      return;
    case Type::array:
    case Type::object:
      break;
  }
  // `depth` counts the containers around this one, so scalars at the limit still pass and only a
  // further array or object fails. The lua_error ends the protected call.
  if (depth >= dynamic_value::kMaxNestingDepth) {
    lua_pushlstring(L, dynamic_value::kNestedTooDeeplyText.data(),
                    dynamic_value::kNestedTooDeeplyText.size());
    lua_error(L);
  }
  // Each level keeps its table, and for objects also a key, on the stack while it recurses, so
  // room is claimed at every level.
  luaL_checkstack(L, 4, nullptr);
  if (value.is_array()) {
    const auto& elements = value.get_ref<const JsonValue::array_t&>();
    lua_createtable(L, size_hint(elements.size()), 0);
    for (std::size_t i = 0; i < elements.size(); ++i) {
      // The index still advances, so later elements keep their places: [1,null,3] sets keys 1 and
      // 3.
      if (elements[i].is_null()) continue;
      push_tree(L, elements[i], depth + 1);
      lua_rawseti(L, -2, static_cast<lua_Integer>(i) + 1);
    }
    return;
  }
  const auto& entries = value.get_ref<const JsonValue::object_t&>();
  lua_createtable(L, 0, size_hint(entries.size()));
  for (const auto& [key, element] : entries) {
    if (element.is_null()) continue;
    push_string(L, key);
    push_tree(L, element, depth + 1);
    lua_rawset(L, -3);
  }
}

int push_protected(lua_State* L) {
  const auto* value = static_cast<const JsonValue*>(lua_touserdata(L, 1));
  push_tree(L, *value, 0);
  return 1;
}

int push_text_protected(lua_State* L) {
  const auto* text = static_cast<const std::string_view*>(lua_touserdata(L, 1));
  lua_pushlstring(L, text->data(), text->size());
  return 1;
}

}  // namespace

errors::Result<void> push_json_value(lua_State* L, const JsonValue& value) {
  // Room is claimed before the first push because these pushes happen outside the protected call.
  if (auto room = lua_support::ensure_stack(L, 4); !room) return room;
  lua_pushcfunction(L, push_protected);
  // The cast is only there because Lua takes a void*; push_protected reads the value as const
  // again.
  lua_pushlightuserdata(L, const_cast<JsonValue*>(&value));
  return lua_support::call_protected(L, 1, 1);
}

errors::Result<void> push_text_value(lua_State* L, std::string_view text) {
  if (auto room = lua_support::ensure_stack(L, 4); !room) return room;
  lua_pushcfunction(L, push_text_protected);
  // The address of the parameter itself, which lives until the protected call has returned.
  lua_pushlightuserdata(L, &text);
  return lua_support::call_protected(L, 1, 1);
}

}  // namespace lua_api::serialization
