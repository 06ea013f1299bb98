#pragma once

// The Lua colour object `ColorWrap`: a full userdata holding one
// color::SrgbaTuple, never changed once made. Its methods derive new colours
// (complement, triad, lighten, ...), give the colour in other models
// (srgba_u8, linear_rgba, hsla, laba) and measure it against another colour
// (contrast_ratio, delta_e); tostring gives the colour's text and == compares
// the four components. Reading an unknown key or assigning any key raises.
//
//   push_color(L, color::SrgbaTuple{1, 0, 0, 1});   // a script sees #ff0000

#include "color/srgba.h"
#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api::color_funcs {

// The conversion target named when a value is not a colour object.
inline constexpr std::string_view kColorWrapLabel = "color_funcs::ColorWrap";

// Pushes a new colour object; the metatable is built on the first push in
// a Lua state.
errors::Result<void> push_color(lua_State* L, const color::SrgbaTuple& color);

// The colour of the colour object at `position`, or the conversion failure
// ("error converting Lua {kind} to userdata (expected userdata of type
// color_funcs::ColorWrap)", or "userdata is not expected type"); the caller
// names the position.
errors::Result<color::SrgbaTuple> color_at(lua_State* L, int position);

}  // namespace lua_api::color_funcs
