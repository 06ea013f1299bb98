// The Lua bindings of corvane.serde.

#include "lua-api/serialization/serde-functions.h"

#include <string>
#include <string_view>

#include "lua-api/serialization/json-reader.h"
#include "lua-api/serialization/json-to-lua.h"
#include "lua-api/serialization/json-writer.h"
#include "lua-api/serialization/lua-to-json.h"
#include "lua-api/serialization/toml-reader.h"
#include "lua-api/serialization/toml-writer.h"
#include "lua-api/serialization/yaml-reader.h"
#include "lua-api/serialization/yaml-writer.h"
#include "lua-support/lua-error.h"
#include "lua-support/lua-function.h"
#include "lua-support/module-registry.h"
#include "utf8/validate.h"

namespace lua_api::serialization {

namespace {

using lua_support::bad_argument;
using lua_support::conversion_error;

using Reader = errors::Result<JsonValue> (*)(std::string_view text);
using Writer = errors::Result<std::string> (*)(const JsonValue& value);

// The text to decode: a string, or a number as Lua prints it; UTF-8 only.
errors::Result<std::string_view> decode_argument(lua_State* L) {
  // lua_type gives LUA_TNONE for a missing argument, so a call without one fails here as well.
  // Past this check lua_tolstring cannot return null.
  const int type = lua_type(L, 1);
  if (type != LUA_TSTRING && type != LUA_TNUMBER) {
    return std::unexpected(bad_argument(
        1, conversion_error(lua_support::kind_name(L, 1), "String", "expected string or number")));
  }
  // The explicit length keeps embedded zero bytes in the text. For a number, lua_tolstring
  // replaces the stack slot with the string, so 42 is read as "42". The view borrows Lua's memory
  // and is good only while the argument stays at index 1.
  std::size_t len = 0;
  const char* s = lua_tolstring(L, 1, &len);
  const std::string_view text(s, len);
  // The error gives a zero-based byte offset: 'ok\xff' is reported at index 2.
  if (auto bad = utf8::check(text)) {
    return std::unexpected(bad_argument(1, conversion_error("string", "String", bad->to_string())));
  }
  return text;
}

// The reader is a template argument, so each format gets its own plain function with no upvalue to
// look up. Index 1 is left on the stack throughout, which keeps the borrowed text alive while Read
// runs.
template <Reader Read>
errors::Result<int> decode(lua_State* L) {
  auto text = decode_argument(L);
  if (!text) return std::unexpected(std::move(text.error()));
  auto value = Read(*text);
  if (!value) return std::unexpected(std::move(value.error()));
  // A failed push comes back as a Result, so value is destroyed by the normal return before the
  // failure becomes a Lua error.
  if (auto pushed = push_json_value(L, *value); !pushed) {
    return std::unexpected(std::move(pushed.error()));
  }
  return 1;
}

// Only index 1 is read, so json_encode(1, print) gives "1". The value is converted completely
// before Write starts.
template <Writer Write>
errors::Result<int> encode(lua_State* L) {
  auto value = lua_value_to_json(L, 1);
  if (!value) return std::unexpected(std::move(value.error()));
  auto text = Write(*value);
  if (!text) return std::unexpected(std::move(text.error()));
  if (auto pushed = push_text_value(L, *text); !pushed) {
    return std::unexpected(std::move(pushed.error()));
  }
  return 1;
}

// These wrappers fix the layout argument so that the function fits the Writer signature;
// write_yaml needs none.
errors::Result<std::string> compact_json(const JsonValue& value) {
  return write_json(value, JsonLayout::Compact);
}
errors::Result<std::string> pretty_json(const JsonValue& value) {
  return write_json(value, JsonLayout::Pretty);
}
errors::Result<std::string> one_line_toml(const JsonValue& value) {
  return write_toml(value, config::TomlArrayLayout::OneLine);
}
errors::Result<std::string> multi_line_toml(const JsonValue& value) {
  return write_toml(value, config::TomlArrayLayout::MultiLine);
}

struct Function {
  const char* name;
  lua_CFunction function;
};

// Each name becomes a field of the serde table, and a pretty entry differs from its plain one only
// in the layout.
constexpr Function kFunctions[] = {
    {"json_decode", lua_support::lua_function<decode<read_json>>},
    {"yaml_decode", lua_support::lua_function<decode<read_yaml>>},
    {"toml_decode", lua_support::lua_function<decode<read_toml>>},
    {"json_encode", lua_support::lua_function<encode<compact_json>>},
    {"yaml_encode", lua_support::lua_function<encode<write_yaml>>},
    {"toml_encode", lua_support::lua_function<encode<one_line_toml>>},
    {"json_encode_pretty", lua_support::lua_function<encode<pretty_json>>},
    {"toml_encode_pretty", lua_support::lua_function<encode<multi_line_toml>>},
};

}  // namespace

errors::Result<void> register_module(lua_State* L) {
  // The module tables pushed below are never popped by hand; the guard restores the stack on early
  // returns too.
  lua_support::StackGuard guard(L);
  if (auto serde = lua_support::get_or_create_sub_module(L, "serde"); !serde) return serde;
  // An absolute index stays right while functions and the second table are pushed above it.
  const int serde = lua_gettop(L);
  for (const Function& f : kFunctions) {
    lua_pushcfunction(L, f.function);
    lua_setfield(L, serde, f.name);
  }
  if (auto corvane = lua_support::get_or_create_module(L, "corvane"); !corvane) return corvane;
  const int corvane = lua_gettop(L);
  // Each lua_getfield pushes a function and the lua_setfield after it pops it, so both names hold
  // the same function.
  lua_getfield(L, serde, "json_decode");
  lua_setfield(L, corvane, "json_parse");
  lua_getfield(L, serde, "json_encode");
  lua_setfield(L, corvane, "json_encode");
  return {};
}

}  // namespace lua_api::serialization
