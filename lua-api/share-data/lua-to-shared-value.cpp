// The conversion of a stored Lua value into a shared value.

#include "lua-api/share-data/lua-to-shared-value.h"

#include <fmt/format.h>

#include "dynamic-value/number-text.h"
#include "lua-api/share-data/value-object.h"
#include "lua-support/lua-convert.h"
#include "lua-support/lua-error.h"
#include "utf8/validate.h"

namespace lua_api::share_data {

namespace {

using lua_support::conversion_error;
using lua_support::kind_name;

// Runs under lua_pcall: an ordinary read of index 1, so __index takes part.
int read_index_one(lua_State* L) {
  lua_geti(L, 1, 1);
  return 1;
}

// Gives the quoted and escaped form used in error texts, so a key q" appears as "q\"" there.
std::string quoted_text(std::string_view text) {
  std::string out;
  dynamic_value::append_quoted(out, text);
  return out;
}

// A key of an array-style table in the form kind(value).
std::string key_debug_form(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TNUMBER:
      if (lua_isinteger(L, index)) return fmt::format("Integer({})", lua_tointeger(L, index));
      return fmt::format("Number({})", dynamic_value::format_f64(lua_tonumber(L, index)));
    case LUA_TBOOLEAN:
      return fmt::format("Boolean({})", lua_toboolean(L, index) != 0);
    case LUA_TSTRING: {
      std::size_t len = 0;
      const char* s = lua_tolstring(L, index, &len);
      return fmt::format("String({})", quoted_text(std::string_view(s, len)));
    }
    case LUA_TTABLE:
      return fmt::format("Table({})", lua_topointer(L, index));
    case LUA_TFUNCTION:
      return fmt::format("Function({})", lua_topointer(L, index));
    case LUA_TTHREAD:
      return fmt::format("Thread({})", lua_topointer(L, index));
    case LUA_TLIGHTUSERDATA:
      return fmt::format("LightUserData({})", lua_topointer(L, index));
    default:
      return fmt::format("UserData({})", lua_topointer(L, index));
  }
}

// One conversion from a Lua value to a shared value. `convert` picks by type; tables and userdata
// go through `nested`, which counts the depth and restores the stack around the step that calls
// `convert` again for their contents. The too-deep flag is never cleared, so an object serves a
// single `run`.
class ToShared {
 public:
  explicit ToShared(lua_State* L) : L_(L) {}

  errors::Result<Value> run(int index) {
    // Fixed before the push below, after which -1 would name the new table instead of the caller's
    // value.
    index = lua_absindex(L_, index);
    if (auto room = lua_support::ensure_stack(L_, 8); !room) return std::unexpected(room.error());
    lua_support::StackGuard guard(L_);
    // The tables met so far, kept alive so that no later table of this
    // conversion can reuse the address of one already met.
    lua_newtable(L_);
    seen_ = lua_gettop(L_);
    return convert(index);
  }

 private:
  errors::Result<Value> convert(int index) {
    index = lua_absindex(L_, index);
    switch (lua_type(L_, index)) {
      case LUA_TNIL:
      case LUA_TNONE:
        return Value();
      case LUA_TBOOLEAN:
        return Value::boolean(lua_toboolean(L_, index) != 0);
      case LUA_TNUMBER:
        if (lua_isinteger(L_, index)) return Value::integer(lua_tointeger(L_, index));
        return Value::number(lua_tonumber(L_, index));
      case LUA_TSTRING: {
        auto text = checked_text(index);
        if (!text) return std::unexpected(std::move(text.error()));
        return Value::string(std::move(*text));
      }
      case LUA_TLIGHTUSERDATA:
        if (lua_touserdata(L_, index) == nullptr) return Value();
        return std::unexpected(conversion_error("userdata", kValueLabel));
      case LUA_TTABLE:
        return nested(index, &ToShared::convert_table);
      case LUA_TUSERDATA:
        return nested(index, &ToShared::convert_userdata);
      default:  // functions and threads
        return std::unexpected(conversion_error(kind_name(L_, index), kValueLabel));
    }
  }

  // The string at `index` when it is UTF-8; the index must hold a string.
  errors::Result<std::string> checked_text(int index) {
    std::size_t len = 0;
    const char* s = lua_tolstring(L_, index, &len);
    const std::string_view bytes(s, len);
    // The length comes from lua_tolstring, so NUL bytes stay in the text. Bytes that are not UTF-8
    // fail with their position: 'ok\xc3' breaks at index 2.
    if (auto bad = utf8::check(bytes)) {
      return std::unexpected(
          conversion_error("string", lua_support::kTextLabel, bad->to_string()));
    }
    return std::string(bytes);
  }

  // Tables and userdata (whose conversion may hand back another userdata)
  // count towards the nesting depth.
  errors::Result<Value> nested(int index, errors::Result<Value> (ToShared::*step)(int)) {
    // `depth_` counts the levels already open. With the limit at 512 the outermost table enters at
    // 0 and the 512th at 511; the 513th finds 512 and fails.
    if (depth_ >= dynamic_value::kMaxNestingDepth) {
      too_deep_ = true;
      return errors::fail(std::string(dynamic_value::kNestedTooDeeplyText));
    }
    if (auto room = lua_support::ensure_stack(L_, 8); !room) {
      return std::unexpected(room.error());
    }
    // The steps may return with keys, values or metatables still pushed. Dropping them here keeps
    // -1 and -2 in a calling loop on its own value and key.
    lua_support::StackGuard guard(L_);
    ++depth_;
    auto result = (this->*step)(index);
    --depth_;
    return result;
  }

  errors::Result<Value> convert_table(int index) {
    lua_pushvalue(L_, index);
    if (lua_rawget(L_, seen_) != LUA_TNIL) return Value();
    lua_pop(L_, 1);
    lua_pushvalue(L_, index);
    lua_pushboolean(L_, 1);
    // Marked before its contents are read, so a table that holds itself finds the mark and becomes
    // null there. The mark stays afterwards, so in { a = shared, b = shared } the field visited
    // second is null too.
    lua_rawset(L_, seen_);
    return is_array(index) ? convert_array(index) : convert_object(index);
  }

  bool is_array(int index) {
    lua_pushcfunction(L_, read_index_one);
    lua_pushvalue(L_, index);
    // An __index that raises counts as an absent index 1. lua_pcall leaves one value either way,
    // the result or the error, so a single pop clears it.
    const bool present = lua_pcall(L_, 1, 1, 0) == LUA_OK && !lua_isnil(L_, -1);
    lua_pop(L_, 1);
    return present;
  }

  errors::Result<Value> convert_array(int index) {
    std::vector<Value> elements;
    for (lua_Integer i = 1;; ++i) {
      // Raw reads run up to the first nil. An element that converts to null still counts, so {
      // shared, shared } gives two elements, the second null.
      if (lua_rawgeti(L_, index, i) == LUA_TNIL) {
        lua_pop(L_, 1);
        break;
      }
      auto element = convert(-1);
      if (!element) return element;
      elements.push_back(std::move(*element));
      lua_pop(L_, 1);
    }
    const auto count = static_cast<lua_Integer>(elements.size());
    lua_pushnil(L_);
    while (lua_next(L_, index) != 0) {
      // This walk finds the keys that the first loop did not reach: { 1, 2, nil, 4 } gave two
      // elements, so key 4 does not fit. A key written as 1.0 is stored by Lua as the integer 1
      // and fits.
      const bool fits =
          lua_isinteger(L_, -2) && lua_tointeger(L_, -2) >= 1 && lua_tointeger(L_, -2) <= count;
      if (!fits) {
        return std::unexpected(conversion_error(
            kind_name(L_, -2), lua_support::kArrayIndexLabel,
            fmt::format("Unexpected key {} for array style table", key_debug_form(L_, -2))));
      }
      lua_pop(L_, 1);
    }
    return Value::array(std::move(elements));
  }

  errors::Result<Value> convert_object(int index) {
    std::map<std::string, Value, std::less<>> entries;
    lua_pushnil(L_);
    while (lua_next(L_, index) != 0) {
      auto key = object_key(-2);
      if (!key) return std::unexpected(std::move(key.error()));
      auto entry = convert(-1);
      if (!entry) {
        // A depth error goes up as it is, or the message would be buried under the keys of all the
        // levels. Other errors gain one "while processing" part for each enclosing object.
        if (too_deep_) return entry;
        return std::unexpected(conversion_error(
            kind_name(L_, -1), "value",
            fmt::format("while processing {}: {}", quoted_text(*key), entry.error().to_string())));
      }
      // The number 2 and the text '2' give the same key; the pair visited later wins, and Lua's
      // visiting order is not fixed. An entry that became null keeps its key.
      entries.insert_or_assign(std::move(*key), std::move(*entry));
      lua_pop(L_, 1);
    }
    return Value::object(std::move(entries));
  }

  errors::Result<std::string> object_key(int index) {
    index = lua_absindex(L_, index);
    switch (lua_type(L_, index)) {
      case LUA_TSTRING:
        return checked_text(index);
      case LUA_TNUMBER: {
        // A copy: converting the key in place would confuse lua_next.
        lua_pushvalue(L_, index);
        std::size_t len = 0;
        const char* s = lua_tolstring(L_, -1, &len);
        // Copied before the pop, since the pointer is good only while the string is on the stack.
        std::string text(s, len);
        lua_pop(L_, 1);
        return text;
      }
      default:
        return std::unexpected(
            conversion_error(kind_name(L_, index), "String", "expected string or number"));
    }
  }

  errors::Result<Value> convert_userdata(int index) {
    auto fail = [](const std::string& detail) {
      return std::unexpected(conversion_error("userdata", kValueLabel, detail));
    };
    // The objects over shared values are copied directly, so that nulls
    // inside arrays and objects are copied as nulls; their Lua copy would
    // turn them into holes and missing keys.
    if (Value* shared = to_value_object(L_, index)) {
      auto copied = deep_copy(*shared, dynamic_value::kMaxNestingDepth - depth_);
      if (!copied) too_deep_ = true;  // the only way a copy fails
      return copied;
    }
    if (!lua_getmetatable(L_, index)) {
      return fail("error getting metatable: the userdata has no metatable");
    }
    const int metatable = lua_gettop(L_);
    lua_pushliteral(L_, "__corvane_to_dynamic");
    // A raw read, so a metatable of the metatable has no part in it. A field that is not a
    // function is treated as absent, and __tostring is tried next.
    if (lua_rawget(L_, metatable) == LUA_TFUNCTION) {
      lua_pushvalue(L_, index);
      if (auto called = lua_support::call_protected(L_, 1, 1); !called) {
        return fail("error calling __corvane_to_dynamic: " + called.error().to_string());
      }
      // The result may be another userdata. It is converted one level deeper, so a function that
      // keeps giving back its own userdata ends at the depth limit.
      return convert(-1);
    }
    lua_pop(L_, 1);
    lua_pushliteral(L_, "__tostring");
    if (lua_rawget(L_, metatable) != LUA_TFUNCTION) {
      return fail("error getting tostring: " +
                  lua_support::conversion_error_text(kind_name(L_, -1), "function"));
    }
    lua_pushvalue(L_, index);
    if (auto called = lua_support::call_protected(L_, 1, 1); !called) {
      return fail("error calling tostring: " + called.error().to_string());
    }
    return convert(-1);
  }

  lua_State* L_;
  // Stack index of the table whose keys are the tables met so far; absolute, so it holds at every
  // depth.
  int seen_ = 0;
  std::size_t depth_ = 0;
  bool too_deep_ = false;
};

}  // namespace

errors::Result<Value> lua_value_to_value(lua_State* L, int index) {
  return ToShared(L).run(index);
}

}  // namespace lua_api::share_data
