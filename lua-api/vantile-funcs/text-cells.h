#pragma once

// Measuring, filling and cutting text by terminal cells, on whole grapheme
// clusters, with the default width rules (Unicode 14, ambiguous-width
// characters narrow, no overrides): labels of the launcher and selector
// overlays, tab titles, and the corvane functions of the same names.

#include <cstddef>
#include <string>
#include <string_view>

#include "errors/error.h"

namespace lua_api::vantile_funcs {

std::size_t column_width(std::string_view text);

// The most spaces one pad adds. A script that asks for more gets an error
// instead of a process that runs out of memory.
inline constexpr std::size_t kMaxPadding = 128 * 1024 * 1024;

// Spaces after (pad_right) or before (pad_left) the text until it is `width`
// cells wide; a text that is already that wide or wider is returned whole.
// Fails with "padding to {width} cells exceeds the limit of 134217728 spaces".
errors::Result<std::string> pad_right(std::string_view text, std::size_t width);
errors::Result<std::string> pad_left(std::string_view text, std::size_t width);

// The longest prefix (truncate_right) or suffix (truncate_left) of whole
// clusters that fits in `max_width` cells. The walk stops at the first
// cluster that does not fit, even when a narrower one further on would.
std::string truncate_right(std::string_view text, std::size_t max_width);
std::string truncate_left(std::string_view text, std::size_t max_width);

}  // namespace lua_api::vantile_funcs
