#pragma once

// The text-formatting functions of the corvane module: styled text from
// format items, measuring, padding and cutting text by terminal cells, the
// Nerd Fonts glyphs by name, and bindings multiplied over modifiers.
// Registered with the Lua runtime at start-up, its setup function runs on
// every new Lua context and sets, in this order: nerdfonts, format,
// column_width, pad_right, pad_left, truncate_right, truncate_left,
// permute_any_mods, permute_any_or_no_mods.
//
//   lua_support::add_context_setup_func(lua_api::vantile_funcs::register_module);

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api::vantile_funcs {

errors::Result<void> register_module(lua_State* L);

}  // namespace lua_api::vantile_funcs
