#pragma once

// Log targets of the GUI's Lua objects: a GuiWin's requests are logged as
// the window's own.

#include <string_view>

namespace gui::lua_gui {

inline constexpr std::string_view kWindowLogTarget = "tondrel_tty_gui::termwindow";

}  // namespace gui::lua_gui
