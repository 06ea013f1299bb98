#pragma once

// The logging target of the built-in glyphs.

#include <string_view>

namespace gui::custom_glyph {

inline constexpr std::string_view kCustomGlyphTarget = "tondrel_tty_gui::customglyph";

}  // namespace gui::custom_glyph
