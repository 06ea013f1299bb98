#pragma once

// corvane.nerdfonts: a userdata whose only operation is indexing by glyph
// name; a known name gives the glyph as a one-character string, any other
// name nil.

#include "lua-support/lua-state.h"

namespace lua_api::vantile_funcs {

// The type name Lua shows for the object.
inline constexpr const char* kNerdFontsTypeName = "vantile_funcs::NerdFonts";

// Pushes a new object.
void push_nerd_fonts(lua_State* L);

}  // namespace lua_api::vantile_funcs
