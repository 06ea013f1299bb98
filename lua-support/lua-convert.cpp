// Lua values to dynamic value trees and back.

#include "lua-support/lua-convert.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>

#include <fmt/format.h>

#include "lua-support/value-printer.h"
#include "utf8/validate.h"

namespace lua_support {

namespace {

using dynamic_value::Value;

// Runs under lua_pcall: an ordinary read of index 1, so __index takes part.
int read_index_one(lua_State* L) {
  lua_geti(L, 1, 1);
  return 1;
}

// Converts one Lua value per object: scalars directly in convert, tables and userdata through
// nested, which bounds the recursion and restores the stack. visited_ and depth_ describe the path
// from the root to the value at hand, so an object serves a single top-level call.
class ToDynamic {
 public:
  explicit ToDynamic(lua_State* L) : L_(L) {}

  errors::Result<Value> convert(int index) {
    // Made absolute because the steps below push values, which would make a relative index such as
    // -1 point at something else.
    index = lua_absindex(L_, index);
    switch (lua_type(L_, index)) {
      case LUA_TNIL:
      case LUA_TNONE:
        return Value();
      case LUA_TBOOLEAN:
        return Value(static_cast<bool>(lua_toboolean(L_, index)));
      case LUA_TNUMBER:
        // The Lua subtype decides, not the numeric value: 3 goes in as a 64-bit integer, 3.0 as a
        // double.
        if (lua_isinteger(L_, index)) {
          return Value(static_cast<std::int64_t>(lua_tointeger(L_, index)));
        }
        return Value(static_cast<double>(lua_tonumber(L_, index)));
      case LUA_TSTRING:
        return convert_string(index);
      case LUA_TLIGHTUSERDATA:
        // A null light userdata counts as Null; one holding an address has no counterpart in the
        // tree and fails.
        if (lua_touserdata(L_, index) == nullptr) return Value();
        return std::unexpected(conversion_error("userdata", kDynamicValueLabel));
      case LUA_TFUNCTION:
      case LUA_TTHREAD:
        return std::unexpected(conversion_error(kind_name(L_, index), kDynamicValueLabel));
      case LUA_TUSERDATA:
        return nested(index, &ToDynamic::convert_userdata);
      case LUA_TTABLE:
        return nested(index, &ToDynamic::convert_table);
      default:
        return std::unexpected(conversion_error("userdata", kDynamicValueLabel));
    }
  }

 private:
  // Tables and userdata (whose conversion may hand back another userdata)
  // count towards the nesting depth.
  errors::Result<Value> nested(int index, errors::Result<Value> (ToDynamic::*step)(int)) {
    // The outermost container enters at depth 0, so with a limit of 512 the 513th nested one is
    // refused.
    if (depth_ >= dynamic_value::kMaxNestingDepth) {
      return errors::fail(std::string(dynamic_value::kNestedTooDeeplyText));
    }
    // Lua does not grow its stack for C API pushes, so each level reserves the slots its own step
    // uses.
    if (auto room = ensure_stack(L_, 8); !room) return std::unexpected(room.error());
    // The steps may return with keys, elements or metatables still pushed; this guard drops them
    // on success and failure alike. Callers rely on it to find their own values at the same
    // relative index afterwards.
    StackGuard guard(L_);
    ++depth_;
    auto result = (this->*step)(index);
    --depth_;
    return result;
  }

  errors::Result<Value> convert_string(int index) {
    std::size_t len = 0;
    const char* s = lua_tolstring(L_, index, &len);
    std::string_view bytes(s, len);
    if (auto bad = utf8::check(bytes)) {
      return std::unexpected(conversion_error("string", kTextLabel, bad->to_string()));
    }
    // Copied because Lua owns the bytes and may free them once the string is no longer referenced.
    return Value(std::string(bytes));
  }

  // Prefers __corvane_to_dynamic and falls back to __tostring. Both are looked up raw, so no
  // __index metamethod can run outside a protected call.
  errors::Result<Value> convert_userdata(int index) {
    auto fail = [](std::string message) {
      return std::unexpected(conversion_error("userdata", kDynamicValueLabel, message));
    };
    // lua_getmetatable pushes nothing when there is none; the nil keeps the slot that `metatable`
    // names valid.
    if (!lua_getmetatable(L_, index)) lua_pushnil(L_);
    const int metatable = lua_gettop(L_);
    if (lua_istable(L_, metatable)) {
      lua_pushliteral(L_, "__corvane_to_dynamic");
      lua_rawget(L_, metatable);
      if (lua_isfunction(L_, -1)) {
        lua_pushvalue(L_, index);
        if (auto called = call_protected(L_, 1, 1); !called) {
          return fail("error calling __corvane_to_dynamic: " + called.error().to_string());
        }
        // The result may be userdata again and then passes through nested once more, so a
        // metamethod that keeps returning userdata ends at the depth limit.
        return convert(-1);
      }
      lua_pop(L_, 1);
      lua_pushliteral(L_, "__tostring");
      lua_rawget(L_, metatable);
    } else {
      // Stands in for the missing __tostring, so the check below covers userdata with no metatable
      // as well.
      lua_pushnil(L_);
    }
    if (!lua_isfunction(L_, -1)) {
      return fail("error getting tostring: the userdata has no __tostring metamethod");
    }
    lua_pushvalue(L_, index);
    if (auto called = call_protected(L_, 1, 1); !called) {
      return fail("error calling tostring: " + called.error().to_string());
    }
    return convert(-1);
  }

  errors::Result<Value> convert_table(int index) {
    const void* identity = lua_topointer(L_, index);
    // Only tables still being converted are in the set. With t.me = t the inner t becomes Null,
    // while a table referenced from two sibling fields is converted in full both times.
    if (visited_.contains(identity)) return Value();
    visited_.insert(identity);
    auto result = is_array_style(L_, index) ? convert_array(index) : convert_object(index);
    // Reached after a failed conversion too, as errors are values here.
    visited_.erase(identity);
    return result;
  }

  errors::Result<Value> convert_array(int index) {
    dynamic_value::Array array;
    for (lua_Integer i = 1;; ++i) {
      // A raw read that ends at the first nil. For {1, 2, nil, 4} the loop collects two elements,
      // and check_array_keys then rejects key 4 because it lies beyond the count of 2.
      if (lua_rawgeti(L_, index, i) == LUA_TNIL) {
        lua_pop(L_, 1);
        break;
      }
      auto element = convert(-1);
      if (!element) return std::unexpected(std::move(element.error()));
      array.inner.push_back(std::move(*element));
      lua_pop(L_, 1);
    }
    auto keys = check_array_keys(L_, index, static_cast<lua_Integer>(array.inner.size()));
    if (!keys) return std::unexpected(std::move(keys.error()));
    return Value(std::move(array));
  }

  errors::Result<Value> convert_object(int index) {
    dynamic_value::Object object;
    lua_pushnil(L_);
    // lua_next needs the unchanged key back on top for the next round. convert calls lua_tolstring
    // on strings only, so a number key is never turned into a string in place.
    while (lua_next(L_, index) != 0) {
      auto key = convert(-2);
      if (!key) return std::unexpected(std::move(key.error()));
      auto value = convert(-1);
      if (!value) {
        // Index -1 is still the offending value, since convert leaves the stack as it found it.
        return std::unexpected(
            conversion_error(kind_name(L_, -1), "value",
                             fmt::format("while processing {}: {}", key->debug_string(),
                                         value.error().to_string())));
      }
      object.insert(std::move(*key), std::move(*value));
      // Drops the value only; the key stays for lua_next.
      lua_pop(L_, 1);
    }
    return Value(std::move(object));
  }

  lua_State* L_;
  std::unordered_set<const void*> visited_;
  std::size_t depth_ = 0;
};

// Builds the Lua value bottom up. Each push leaves exactly one value on success, and a failing
// container restores the top it started from, so a failure deep inside leaves nothing behind.
class ToLua {
 public:
  explicit ToLua(lua_State* L) : L_(L) {}

  errors::Result<void> push(const Value& value) {
    switch (value.kind()) {
      case Value::Kind::Null:
        lua_pushnil(L_);
        return {};
      case Value::Kind::Bool:
        lua_pushboolean(L_, *value.as_bool());
        return {};
      case Value::Kind::String: {
        const std::string& s = *value.as_string();
        lua_pushlstring(L_, s.data(), s.size());
        return {};
      }
      case Value::Kind::U64: {
        const std::uint64_t u = *value.as_u64();
        // Lua integers are signed 64-bit. 9223372036854775807 stays an integer;
        // 9223372036854775808 becomes a float, which may round larger values.
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
          lua_pushinteger(L_, static_cast<lua_Integer>(u));
        } else {
          lua_pushnumber(L_, static_cast<lua_Number>(u));
        }
        return {};
      }
      case Value::Kind::I64:
        lua_pushinteger(L_, *value.as_i64());
        return {};
      case Value::Kind::F64:
        lua_pushnumber(L_, *value.as_f64());
        return {};
      case Value::Kind::Array:
      case Value::Kind::Object:
        break;
    }
    if (depth_ >= dynamic_value::kMaxNestingDepth) {
      return errors::fail(std::string(dynamic_value::kNestedTooDeeplyText));
    }
    // Covers the table, a key and a value at this level; nested containers reserve their own
    // slots.
    if (auto room = ensure_stack(L_, 4); !room) return room;
    const int top = lua_gettop(L_);
    ++depth_;
    auto pushed =
        value.as_array() ? push_array(*value.as_array()) : push_object(*value.as_object());
    --depth_;
    if (!pushed) lua_settop(L_, top);
    return pushed;
  }

 private:
  errors::Result<void> push_array(const dynamic_value::Array& array) {
    // The size is only a preallocation hint that must fit an int; a longer array still grows past
    // the cap.
    lua_createtable(L_, static_cast<int>(std::min<std::size_t>(array.inner.size(), 1 << 24)), 0);
    lua_Integer i = 0;
    for (const Value& element : array.inner) {
      if (auto pushed = push(element); !pushed) return pushed;
      // Lua arrays start at 1, hence the increment before use. A Null element stores nil, so [1,
      // null, 3] yields a table with keys 1 and 3 only.
      lua_rawseti(L_, -2, ++i);
    }
    return {};
  }

  errors::Result<void> push_object(const dynamic_value::Object& object) {
    lua_createtable(L_, 0, static_cast<int>(std::min<std::size_t>(object.size(), 1 << 24)));
    for (const auto& [key, value] : object) {
      // Lua refuses these keys; the texts are its own.
      if (key.is_null()) return errors::fail("index is nil");
      // Checked before lua_rawset, which would raise on such a key and jump past the C++ frames
      // above.
      if (const double* d = key.as_f64(); d != nullptr && std::isnan(*d)) {
        return errors::fail("index is NaN");
      }
      if (auto pushed = push(key); !pushed) return pushed;
      if (auto pushed = push(value); !pushed) return pushed;
      // Pops key and value, leaving the table on top. A Null value means the key is absent from
      // the table.
      lua_rawset(L_, -3);
    }
    return {};
  }

  lua_State* L_;
  std::size_t depth_ = 0;
};

}  // namespace

bool is_array_style(lua_State* L, int index) {
  index = lua_absindex(L, index);
  lua_pushcfunction(L, read_index_one);
  lua_pushvalue(L, index);
  const bool read = lua_pcall(L, 1, 1, 0) == LUA_OK;
  const bool array = read && !lua_isnil(L, -1);
  // lua_pcall leaves one value either way, the result or the error object, so a single pop
  // balances both.
  lua_pop(L, 1);
  return array;
}

errors::Result<void> check_array_keys(lua_State* L, int index, lua_Integer count) {
  index = lua_absindex(L, index);
  StackGuard guard(L);
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    // Lua stores a float key with an integral value, such as 2.0, as the integer 2, so testing for
    // the integer subtype loses no valid index.
    const bool fits =
        lua_isinteger(L, -2) && lua_tointeger(L, -2) >= 1 && lua_tointeger(L, -2) <= count;
    if (!fits) {
      const std::string key = LuaValuePrinter(L, -2).render(PrintForm::Compact);
      return std::unexpected(
          conversion_error(kind_name(L, -2), kArrayIndexLabel,
                           fmt::format("Unexpected key {} for array style table", key)));
    }
    lua_pop(L, 1);
  }
  return {};
}

errors::Result<Value> lua_value_to_dynamic(lua_State* L, int index) {
  return ToDynamic(L).convert(index);
}

errors::Result<void> dynamic_to_lua_value(lua_State* L, const Value& value) {
  return ToLua(L).push(value);
}

}  // namespace lua_support
