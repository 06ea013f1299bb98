#pragma once

// Log targets of the window's key and mouse input.

#include <string_view>

namespace gui::input {

inline constexpr std::string_view kKeyEventLogTarget = "tondrel_tty_gui::termwindow::keyevent";
inline constexpr std::string_view kMouseEventLogTarget = "tondrel_tty_gui::termwindow::mouseevent";

}  // namespace gui::input
