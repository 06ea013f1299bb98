#pragma once

// corvane.color: parse, from_hsla, extract_colors_from_image,
// get_default_colors, load_scheme, save_scheme, load_terminal_sexy_scheme,
// load_base16_scheme, gradient and get_builtin_schemes; and on corvane
// itself gradient_colors and get_builtin_color_schemes (the same work as
// gradient and get_builtin_schemes, as distinct function values). Colours
// come back as ColorWrap objects, palettes and scheme metadata as tables of
// colour texts, several results as several return values.
//
//   lua_support::add_context_setup_func(lua_api::color_funcs::register_module);

#include <cstddef>

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api::color_funcs {

// The most colours one gradient call samples.
inline constexpr std::size_t kMaxGradientColors = 1'000'000;

errors::Result<void> register_module(lua_State* L);

}  // namespace lua_api::color_funcs
