#pragma once

// Log targets of the GUI's text rendering.

#include <string_view>

namespace gui::shaping {

inline constexpr std::string_view kRenderLogTarget = "tondrel_tty_gui::termwindow::render";

}  // namespace gui::shaping
