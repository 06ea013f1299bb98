#pragma once

// Log targets of the window's life-cycle: its Lua events and title are
// logged as the window's own.

#include <string_view>

namespace gui::lifecycle {

inline constexpr std::string_view kWindowLogTarget = "tondrel_tty_gui::termwindow";
inline constexpr std::string_view kMouseEventLogTarget = "tondrel_tty_gui::termwindow::mouseevent";

}  // namespace gui::lifecycle
