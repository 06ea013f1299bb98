// Font entries from Lua and the TextStyle of the font functions.

#include "lua-api/corvane/font-functions.h"

#include "lua-api/corvane/config-glue.h"
#include "lua-support/lua-convert.h"
#include "lua-support/lua-error.h"
#include "lua-support/lua-function.h"
#include "utf8/validate.h"

namespace lua_api {

namespace {

void fold_italic(std::optional<bool>& italic, config::FontStyle& style) {
  if (italic) style = *italic ? config::FontStyle::Italic : config::FontStyle::Normal;
  italic.reset();
}

errors::Result<int> push_style(lua_State* L, errors::Result<config::TextStyle> style) {
  if (!style) return std::unexpected(style.error());
  if (auto pushed = push_record(L, *style); !pushed) return std::unexpected(pushed.error());
  return 1;
}

errors::Result<config::TextStyle> make_style(const std::vector<LuaFontAttributes>& entries,
                                             const std::optional<TextStyleAttributes>& overrides) {
  config::TextStyle style = config::TextStyle::default_style();
  style.font.clear();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto font = build_font_attributes(entries[i], i + 1, overrides);
    if (!font) return std::unexpected(font.error());
    style.font.push_back(std::move(*font));
  }
  if (overrides) style.foreground = overrides->foreground;
  return style;
}

errors::Result<int> font(lua_State* L) {
  auto entry = lua_font_attributes_from_lua(L, 1);
  if (!entry) return std::unexpected(lua_support::bad_argument(1, entry.error()));
  auto overrides = text_style_attributes_arg(L, 2);
  if (!overrides) return std::unexpected(overrides.error());
  return push_style(L, make_style({*entry}, *overrides));
}

errors::Result<int> font_with_fallback(lua_State* L) {
  auto entries = lua_font_list_from_lua(L, 1);
  if (!entries) return std::unexpected(lua_support::bad_argument(1, entries.error()));
  auto overrides = text_style_attributes_arg(L, 2);
  if (!overrides) return std::unexpected(overrides.error());
  return push_style(L, make_style(*entries, *overrides));
}

}  // namespace

errors::Result<LuaFontAttributes> lua_font_attributes_from_lua(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TSTRING) {
    std::size_t len = 0;
    const char* s = lua_tolstring(L, index, &len);
    const std::string_view family(s, len);
    if (auto bad = utf8::check(family)) {
      return std::unexpected(
          lua_support::conversion_error("string", lua_support::kTextLabel, bad->to_string()));
    }
    LuaFontAttributes entry;
    entry.family = std::string(family);
    return entry;
  }
  auto entry = lua_support::from_lua_via_dynamic<LuaFontAttributes>(
      L, index, lua_support::kGenericLabel, lua_support::TreeFailure::PassOn);
  if (!entry) return entry;
  fold_italic(entry->italic, entry->style);
  return entry;
}

errors::Result<std::vector<LuaFontAttributes>> lua_font_list_from_lua(lua_State* L, int index) {
  index = lua_absindex(L, index);
  if (!lua_istable(L, index)) {
    return std::unexpected(lua_support::conversion_error(lua_support::kind_name(L, index),
                                                         kFontListLabel, "expected table"));
  }
  std::vector<LuaFontAttributes> entries;
  for (lua_Integer i = 1; lua_rawgeti(L, index, i) != LUA_TNIL; ++i) {
    auto entry = lua_font_attributes_from_lua(L, -1);
    lua_pop(L, 1);
    if (!entry) return std::unexpected(entry.error());
    entries.push_back(std::move(*entry));
  }
  lua_pop(L, 1);
  return entries;
}

errors::Result<std::optional<TextStyleAttributes>> text_style_attributes_arg(lua_State* L,
                                                                             int position) {
  if (lua_isnoneornil(L, position)) return std::optional<TextStyleAttributes>();
  auto overrides = lua_support::from_lua_via_dynamic<TextStyleAttributes>(
      L, position, lua_support::kGenericLabel, lua_support::TreeFailure::PassOn);
  if (!overrides) return std::unexpected(lua_support::bad_argument(position, overrides.error()));
  fold_italic(overrides->italic, overrides->style);
  return std::optional<TextStyleAttributes>(std::move(*overrides));
}

errors::Result<config::FontAttributes> build_font_attributes(
    const LuaFontAttributes& entry, std::size_t number,
    const std::optional<TextStyleAttributes>& overrides) {
  config::FontAttributes font;
  font.family = entry.family;
  font.harfbuzz_features = entry.harfbuzz_features;
  font.freetype_load_target = entry.freetype_load_target;
  font.freetype_render_target = entry.freetype_render_target;
  font.scale = entry.scale;
  font.assume_emoji_presentation = entry.assume_emoji_presentation;
  if (overrides) {
    if (overrides->bold) {
      font.weight = *overrides->bold ? config::FontWeight::kBold : config::FontWeight::kRegular;
    } else {
      font.weight = overrides->weight.value_or(config::FontWeight::kRegular);
    }
    font.style = overrides->style;
    font.stretch = overrides->stretch;
  } else {
    font.weight = entry.weight;
    font.style = entry.style;
    font.stretch = entry.stretch;
  }
  if (entry.freetype_load_flags) {
    auto flags = config::FreeTypeLoadFlags::parse(*entry.freetype_load_flags);
    if (!flags) return errors::fail(flags.error());
    font.freetype_load_flags = *flags;
  }
  font.is_fallback = number > 1;
  font.is_synthetic = false;
  apply_builtin_font_features(font);
  return font;
}

void apply_builtin_font_features(config::FontAttributes& font) {
  if ((font.family == "Monaco" || font.family == "Menlo") && !font.harfbuzz_features) {
    font.harfbuzz_features = std::vector<std::string>{"kern", "clig", "liga=0"};
  }
}

void set_font_functions(lua_State* L, int module_index) {
  module_index = lua_absindex(L, module_index);
  lua_pushcfunction(L, lua_support::lua_function<font>);
  lua_setfield(L, module_index, "font");
  lua_pushcfunction(L, lua_support::lua_function<font_with_fallback>);
  lua_setfield(L, module_index, "font_with_fallback");
}

}  // namespace lua_api
