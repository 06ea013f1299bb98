// Lua values to JsonValue.

#include "lua-api/serialization/lua-to-json.h"

#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <utility>

#include <fmt/format.h>

#include "dynamic-value/error.h"
#include "dynamic-value/value.h"
#include "lua-support/lua-convert.h"
#include "lua-support/lua-error.h"
#include "lua-support/value-printer.h"
#include "utf8/validate.h"

namespace lua_api::serialization {

namespace {

using lua_support::conversion_error;
using lua_support::kind_name;

// Rejects NaN and the infinities at this point, because the library would otherwise print them as
// null without any failure.
errors::Result<JsonValue> float_value(double d) {
  if (!std::isfinite(d)) {
    return std::unexpected(conversion_error(
        "number", kJsonValueLabel,
        fmt::format("unable to represent {} as json float", non_finite_name(d))));
  }
  return JsonValue(d);
}

// Converts one Lua value by recursion. convert() handles scalars itself and sends tables and
// userdata through nested(), which counts the depth and guards the stack. visited_, depth_ and
// too_deep_ belong to a single conversion, so an object must not be used for a second one: tables
// seen in the first would come out as null.
class ToJson {
 public:
  explicit ToJson(lua_State* L) : L_(L) {}

  errors::Result<JsonValue> convert(int index) {
    // The steps push values of their own, which would make a relative index such as -1 point to
    // something else.
    index = lua_absindex(L_, index);
    switch (lua_type(L_, index)) {
      case LUA_TNIL:
      case LUA_TNONE:
        return JsonValue();
      case LUA_TBOOLEAN:
        return JsonValue(static_cast<bool>(lua_toboolean(L_, index)));
      case LUA_TLIGHTUSERDATA:
        if (lua_touserdata(L_, index) == nullptr) return JsonValue();
        return std::unexpected(conversion_error("userdata", kJsonValueLabel));
      case LUA_TNUMBER:
        if (lua_isinteger(L_, index)) {
          const lua_Integer n = lua_tointeger(L_, index);
          // Zero and above are stored as unsigned and only negative numbers as signed, so 5 has
          // the same kind here as when it is read from JSON text.
          if (n < 0) return JsonValue(static_cast<std::int64_t>(n));
          return JsonValue(static_cast<std::uint64_t>(n));
        }
        return float_value(static_cast<double>(lua_tonumber(L_, index)));
      case LUA_TSTRING:
        return convert_string(index);
      case LUA_TUSERDATA:
        return nested(index, &ToJson::convert_userdata);
      case LUA_TTABLE:
        // The table is recorded before its contents are read, so one that contains itself ends in
        // null instead of recursing forever. Entries are not removed afterwards: with x = {1}, the
        // table {x, x} gives [[1],null].
        if (!visited_.insert(lua_topointer(L_, index)).second) return JsonValue();
        return nested(index, &ToJson::convert_table);
      default:
        return std::unexpected(conversion_error(kind_name(L_, index), kJsonValueLabel));
    }
  }

 private:
  errors::Result<JsonValue> too_deep() {
    too_deep_ = true;
    return errors::fail(std::string(dynamic_value::kNestedTooDeeplyText));
  }

  // Runs one step a level deeper. The steps may return early with values still on the stack, which
  // is why the guard surrounds them. Failures are returned and not thrown, so depth_ is lowered
  // again on both outcomes.
  errors::Result<JsonValue> nested(int index, errors::Result<JsonValue> (ToJson::*step)(int)) {
    if (depth_ >= dynamic_value::kMaxNestingDepth) return too_deep();
    if (auto room = lua_support::ensure_stack(L_, 8); !room) return std::unexpected(room.error());
    lua_support::StackGuard guard(L_);
    ++depth_;
    auto result = (this->*step)(index);
    --depth_;
    return result;
  }

  errors::Result<JsonValue> convert_string(int index) {
    std::size_t len = 0;
    // The value is already a string, so this does not convert it in place; that matters for keys,
    // which lua_next needs unchanged. The length is taken separately because Lua strings may
    // contain NUL bytes.
    const char* s = lua_tolstring(L_, index, &len);
    const std::string_view bytes(s, len);
    if (auto bad = utf8::check(bytes)) {
      return std::unexpected(conversion_error("string", lua_support::kTextLabel, bad->to_string()));
    }
    return JsonValue(std::string(bytes));
  }

  errors::Result<JsonValue> convert_userdata(int index) {
    auto fail = [](std::string_view detail) {
      return std::unexpected(conversion_error("userdata", lua_support::kDynamicValueLabel, detail));
    };
    if (!lua_getmetatable(L_, index)) return fail("no __corvane_to_dynamic metadata");
    lua_pushliteral(L_, "__corvane_to_dynamic");
    // A raw lookup, so a metatable of the metatable is not consulted. Anything but a function
    // counts as missing.
    if (lua_rawget(L_, -2) != LUA_TFUNCTION) return fail("no __corvane_to_dynamic metadata");
    lua_pushvalue(L_, index);
    if (auto called = lua_support::call_protected(L_, 1, 1); !called) {
      return fail("error calling __corvane_to_dynamic: " + called.error().to_string());
    }
    auto dynamic = lua_support::lua_value_to_dynamic(L_, -1);
    if (!dynamic) return std::unexpected(std::move(dynamic.error()));
    // depth_ already includes the userdata itself, so a userdata at the top level starts its data
    // at depth 1.
    return from_dynamic(*dynamic, depth_);
  }

  // The userdata's plain data; its depth counts on top of where it sits.
  errors::Result<JsonValue> from_dynamic(const dynamic_value::Value& value, std::size_t depth) {
    using Kind = dynamic_value::Value::Kind;
    switch (value.kind()) {
      case Kind::Null:
        return JsonValue();
      case Kind::Bool:
        return JsonValue(*value.as_bool());
      case Kind::String:
        return JsonValue(*value.as_string());
      case Kind::U64:
        return JsonValue(*value.as_u64());
      case Kind::I64: {
        const std::int64_t n = *value.as_i64();
        if (n < 0) return JsonValue(n);
        return JsonValue(static_cast<std::uint64_t>(n));
      }
      case Kind::F64: {
        const double d = *value.as_f64();
        if (!std::isfinite(d)) {
          return errors::failf("number {} cannot be represented in json", non_finite_name(d));
        }
        return JsonValue(d);
      }
      case Kind::Array:
      case Kind::Object:
        break;
    }
    // Only containers reach this check. The depth is passed along as a parameter here, while
    // depth_ stays at the level of the userdata.
    if (depth >= dynamic_value::kMaxNestingDepth) return too_deep();
    if (const dynamic_value::Array* array = value.as_array()) {
      JsonValue out = JsonValue::array();
      for (const dynamic_value::Value& element : array->inner) {
        auto converted = from_dynamic(element, depth + 1);
        if (!converted) return converted;
        out.push_back(std::move(*converted));
      }
      return out;
    }
    JsonValue out = JsonValue::object();
    for (const auto& [key, element] : *value.as_object()) {
      // Keys are not turned into text: a number or boolean as key fails the whole conversion.
      const std::string* text = key.as_string();
      if (text == nullptr) {
        return errors::fail(
            dynamic_value::Error::no_conversion(key.variant_name(), "String").to_string());
      }
      auto converted = from_dynamic(element, depth + 1);
      if (!converted) return converted;
      out[*text] = std::move(*converted);
    }
    return out;
  }

  errors::Result<JsonValue> convert_table(int index) {
    return lua_support::is_array_style(L_, index) ? convert_array(index) : convert_object(index);
  }

  errors::Result<JsonValue> convert_array(int index) {
    JsonValue array = JsonValue::array();
    // Stops at the first nil, which is popped after the loop. The reads are raw, so __index is not
    // called.
    for (lua_Integer i = 1; lua_rawgeti(L_, index, i) != LUA_TNIL; ++i) {
      auto element = convert(-1);
      if (!element) return element;
      array.push_back(std::move(*element));
      lua_pop(L_, 1);
    }
    lua_pop(L_, 1);
    // Must follow the loop, since the element count it passes is the number of values found before
    // the first nil.
    auto keys = lua_support::check_array_keys(L_, index, static_cast<lua_Integer>(array.size()));
    if (!keys) return std::unexpected(std::move(keys.error()));
    return array;
  }

  errors::Result<JsonValue> convert_object(int index) {
    JsonValue object = JsonValue::object();
    lua_pushnil(L_);
    while (lua_next(L_, index) != 0) {
      // lua_next leaves the key at -2 and the value at -1. A failure to convert the key is
      // returned as it is, without the "while processing" text that a failing value gets.
      auto key = convert(-2);
      if (!key) return key;
      if (!key->is_string()) {
        return std::unexpected(
            conversion_error(kind_name(L_, -2), "string", "json object keys must be strings"));
      }
      auto value = convert(-1);
      if (!value) {
        // Wrapping this failure would add one more layer of text for each of the many levels it
        // passes through.
        if (too_deep_) return value;
        const std::string quoted =
            lua_support::LuaValuePrinter(L_, -2).render(lua_support::PrintForm::Compact);
        // Each object level adds its own key, so for {a = {b = print}} the message names a first,
        // then b, then the cause.
        return std::unexpected(
            conversion_error(kind_name(L_, -1), "value",
                             fmt::format("while processing {}: {}", quoted,
                                         value.error().to_string())));
      }
      object[key->get_ref<const std::string&>()] = std::move(*value);
      // Pops the value only; the key stays on the stack because the next lua_next call continues
      // from it.
      lua_pop(L_, 1);
    }
    return object;
  }

  lua_State* L_;
  std::unordered_set<const void*> visited_;
  std::size_t depth_ = 0;
  // Set once the depth limit is hit: that failure passes every level unwrapped.
  bool too_deep_ = false;
};

}  // namespace

// The converter is a temporary, so each call starts with no tables visited and a depth of 0.
errors::Result<JsonValue> lua_value_to_json(lua_State* L, int index) {
  return ToJson(L).convert(index);
}

}  // namespace lua_api::serialization
