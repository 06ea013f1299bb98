#pragma once

// The log targets of the gui library.

#include <string_view>

namespace gui {

inline constexpr std::string_view kCustomGlyphLogTarget = "tondrel_tty_gui::customglyph";

}  // namespace gui
