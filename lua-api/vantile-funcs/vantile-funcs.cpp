// The Lua bindings of the text-formatting functions.

#include "lua-api/vantile-funcs/vantile-funcs.h"

#include <string>
#include <vector>

#include "lua-api/vantile-funcs/escape-rendering.h"
#include "lua-api/vantile-funcs/format-item.h"
#include "lua-api/vantile-funcs/lua-arguments.h"
#include "lua-api/vantile-funcs/modifier-permutations.h"
#include "lua-api/vantile-funcs/nerd-fonts-object.h"
#include "lua-api/vantile-funcs/text-cells.h"
#include "lua-support/lua-convert.h"
#include "lua-support/lua-function.h"
#include "lua-support/module-registry.h"

namespace lua_api::vantile_funcs {

namespace {

using lua_support::lua_function;

constexpr std::string_view kFormatItemLabel = "vantile_funcs::FormatItem";
constexpr std::string_view kFormatListLabel = "Vec<vantile_funcs::FormatItem>";

void push_text(lua_State* L, std::string_view text) {
  lua_pushlstring(L, text.data(), text.size());
}

errors::Result<int> format(lua_State* L) {
  if (auto table = table_argument(L, 1, kFormatListLabel); !table) {
    return std::unexpected(table.error());
  }
  std::vector<FormatItem> items;
  for (lua_Integer i = 1;; ++i) {
    if (lua_rawgeti(L, 1, i) == LUA_TNIL) break;
    auto item = lua_support::from_lua_via_dynamic<FormatItem>(L, -1, kFormatItemLabel);
    lua_pop(L, 1);
    if (!item) return std::unexpected(lua_support::bad_argument(1, item.error()));
    items.push_back(std::move(*item));
  }
  auto text = format_as_escapes(items);
  if (!text) return std::unexpected(text.error());
  push_text(L, *text);
  return 1;
}

errors::Result<int> lua_column_width(lua_State* L) {
  auto text = text_argument(L, 1);
  if (!text) return std::unexpected(text.error());
  lua_pushinteger(L, static_cast<lua_Integer>(column_width(*text)));
  return 1;
}

// The functions of (text, width) → text; the pads can fail, the cuts cannot.
template <auto Operation>
errors::Result<int> text_and_width(lua_State* L) {
  auto text = text_argument(L, 1);
  if (!text) return std::unexpected(text.error());
  auto width = width_argument(L, 2);
  if (!width) return std::unexpected(width.error());
  errors::Result<std::string> result = Operation(*text, *width);
  if (!result) return std::unexpected(result.error());
  push_text(L, *result);
  return 1;
}

errors::Result<int> permute(lua_State* L, bool include_none) {
  if (auto table = table_argument(L, 1, "table"); !table) return std::unexpected(table.error());
  const auto sets = permute_modifiers(include_none);
  lua_createtable(L, static_cast<int>(sets.size()), 0);
  lua_Integer n = 0;
  for (const input_types::Modifiers& set : sets) {
    lua_newtable(L);
    lua_pushnil(L);
    while (lua_next(L, 1) != 0) {  // key, value
      lua_pushvalue(L, -2);
      lua_insert(L, -2);  // key, key, value
      lua_rawset(L, -4);
    }
    push_text(L, set.to_string());
    lua_setfield(L, -2, "mods");
    lua_rawseti(L, -2, ++n);
  }
  return 1;
}

errors::Result<int> permute_any_mods(lua_State* L) { return permute(L, false); }
errors::Result<int> permute_any_or_no_mods(lua_State* L) { return permute(L, true); }

void set_function(lua_State* L, const char* name, lua_CFunction function) {
  lua_pushcfunction(L, function);
  lua_setfield(L, -2, name);
}

}  // namespace

errors::Result<void> register_module(lua_State* L) {
  lua_support::StackGuard guard(L);
  if (auto module = lua_support::get_or_create_module(L, "corvane"); !module) return module;
  push_nerd_fonts(L);
  lua_setfield(L, -2, "nerdfonts");
  set_function(L, "format", lua_function<format>);
  set_function(L, "column_width", lua_function<lua_column_width>);
  set_function(L, "pad_right", lua_function<text_and_width<pad_right>>);
  set_function(L, "pad_left", lua_function<text_and_width<pad_left>>);
  set_function(L, "truncate_right", lua_function<text_and_width<truncate_right>>);
  set_function(L, "truncate_left", lua_function<text_and_width<truncate_left>>);
  set_function(L, "permute_any_mods", lua_function<permute_any_mods>);
  set_function(L, "permute_any_or_no_mods", lua_function<permute_any_or_no_mods>);
  return {};
}

}  // namespace lua_api::vantile_funcs
