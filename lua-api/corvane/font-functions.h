#pragma once

// corvane.font and corvane.font_with_fallback: font entries as a script
// writes them (a family name or a table), optional overrides of weight,
// style, stretch and colour, and the TextStyle they make.

#include <optional>
#include <string>
#include <vector>

#include "config/appearance/font-enums.h"
#include "config/appearance/font-weight.h"
#include "config/appearance/rgba-color.h"
#include "config/appearance/text-style.h"
#include "dynamic-value/convert.h"
#include "dynamic-value/record-schema.h"
#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api {

// One font entry as written in Lua.
struct LuaFontAttributes {
  std::string family;
  config::FontWeight weight;
  config::FontStretch stretch = config::FontStretch::Normal;
  config::FontStyle style = config::FontStyle::Normal;
  std::optional<bool> italic;
  std::optional<std::vector<std::string>> harfbuzz_features;
  std::optional<config::FreeTypeLoadTarget> freetype_load_target;
  std::optional<config::FreeTypeLoadTarget> freetype_render_target;
  std::optional<std::string> freetype_load_flags;
  std::optional<dynamic_value::NotNan> scale;
  std::optional<bool> assume_emoji_presentation;

  static constexpr auto schema() {
    using dynamic_value::field;
    using A = LuaFontAttributes;
    return dynamic_value::record(
        "LuaFontAttributes", field("family", &A::family).required(), field("weight", &A::weight),
        field("stretch", &A::stretch), field("style", &A::style), field("italic", &A::italic),
        field("harfbuzz_features", &A::harfbuzz_features),
        field("freetype_load_target", &A::freetype_load_target),
        field("freetype_render_target", &A::freetype_render_target),
        field("freetype_load_flags", &A::freetype_load_flags), field("scale", &A::scale),
        field("assume_emoji_presentation", &A::assume_emoji_presentation));
  }
};

// Overrides for every entry of one call.
struct TextStyleAttributes {
  std::optional<bool> bold;
  std::optional<config::FontWeight> weight;
  config::FontStretch stretch = config::FontStretch::Normal;
  config::FontStyle style = config::FontStyle::Normal;
  std::optional<bool> italic;
  std::optional<config::RgbaColor> foreground;

  static constexpr auto schema() {
    using dynamic_value::field;
    using A = TextStyleAttributes;
    return dynamic_value::record("TextStyleAttributes", field("bold", &A::bold),
                                 field("weight", &A::weight), field("stretch", &A::stretch),
                                 field("style", &A::style), field("italic", &A::italic),
                                 field("foreground", &A::foreground));
  }
};

// The label of a list argument that is not a table.
inline constexpr std::string_view kFontListLabel = "a list of font attributes";

// A family name or a table; italic folded into style.
errors::Result<LuaFontAttributes> lua_font_attributes_from_lua(lua_State* L, int index);
// A table of entries, read raw from index 1 up to the first nil.
errors::Result<std::vector<LuaFontAttributes>> lua_font_list_from_lua(lua_State* L, int index);
// Nothing for a missing or nil argument; failures name the position.
errors::Result<std::optional<TextStyleAttributes>> text_style_attributes_arg(lua_State* L,
                                                                             int position);

// The FontAttributes of entry `number` (1 for the primary font), with the
// built-in feature defaults applied. Fails when its load flags do not parse.
errors::Result<config::FontAttributes> build_font_attributes(
    const LuaFontAttributes& entry, std::size_t number,
    const std::optional<TextStyleAttributes>& overrides);

// Monaco and Menlo without a feature list get "kern", "clig", "liga=0".
void apply_builtin_font_features(config::FontAttributes& font);

// Sets font and font_with_fallback in the table at `module_index`.
void set_font_functions(lua_State* L, int module_index);

}  // namespace lua_api
