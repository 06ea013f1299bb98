// Conversion of texts and lists of texts from Lua arguments.

#include "lua-api/spawn-funcs/spawn-args.h"

#include "lua-support/lua-convert.h"
#include "lua-support/lua-error.h"
#include "lua-support/lua-function.h"
#include "utf8/validate.h"

namespace lua_api::spawn_funcs {

namespace {

using lua_support::bad_argument;
using lua_support::conversion_error;

// The value at `index` (absolute) as text; the failure is the bare cause.
errors::Result<std::string> text_at(lua_State* L, int index) {
  const int type = lua_type(L, index);
  // Other types are turned away before lua_tolstring, which would give null for them. For a number
  // it rewrites the stack slot itself as a string.
  if (type != LUA_TSTRING && type != LUA_TNUMBER) {
    return std::unexpected(
        conversion_error(lua_support::kind_name(L, index), "String", "expected string or number"));
  }
  std::size_t len = 0;
  const char* s = lua_tolstring(L, index, &len);
  // Built with the length, so "a\0b" stays three bytes here; start_child is what turns down an
  // argument holding a zero byte.
  std::string_view bytes(s, len);
  if (auto bad = utf8::check(bytes)) {
    return std::unexpected(conversion_error("string", lua_support::kTextLabel, bad->to_string()));
  }
  return std::string(bytes);
}

}  // namespace

errors::Result<std::string> text_argument(lua_State* L, int position) {
  auto text = text_at(L, position);
  if (!text) return std::unexpected(bad_argument(position, text.error()));
  return text;
}

errors::Result<std::vector<std::string>> text_list_argument(lua_State* L, int position) {
  if (!lua_istable(L, position)) {
    return std::unexpected(bad_argument(
        position, conversion_error(lua_support::kind_name(L, position), kTextListLabel,
                                   "expected table")));
  }
  if (auto room = lua_support::ensure_stack(L, 2); !room) return std::unexpected(room.error());
  std::vector<std::string> texts;
  for (lua_Integer i = 1;; ++i) {
    // A raw read ignores __index, and the first nil ends the list: {"git", nil, "status"} gives
    // just "git". An empty table gives an empty list, which start_child reports as an error.
    if (lua_rawgeti(L, position, i) == LUA_TNIL) {
      lua_pop(L, 1);
      return texts;
    }
    auto text = text_at(L, lua_gettop(L));
    // The text is already copied, so the element is popped before the check and both outcomes
    // leave the stack level.
    lua_pop(L, 1);
    if (!text) return std::unexpected(bad_argument(position, text.error()));
    texts.push_back(std::move(*text));
  }
}

}  // namespace lua_api::spawn_funcs
