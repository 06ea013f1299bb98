/*
 * Defines four string constants, inline so the whole program shares one object for each; the
 * resize and paint names extend the first one.
 */
#pragma once

// Log targets of the terminal window.

#include <string_view>

namespace gui::term_window {

inline constexpr std::string_view kTermWindowLogTarget = "tondrel_tty_gui::termwindow";
inline constexpr std::string_view kResizeLogTarget = "tondrel_tty_gui::termwindow::resize";
inline constexpr std::string_view kPaintLogTarget = "tondrel_tty_gui::termwindow::render::paint";
inline constexpr std::string_view kSpawnLogTarget = "tondrel_tty_gui::spawn";

}  // namespace gui::term_window
