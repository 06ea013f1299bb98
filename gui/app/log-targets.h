#pragma once

// Log target of the GUI program's start-up.

#include <string_view>

namespace gui::app {

inline constexpr std::string_view kGuiLogTarget = "tondrel_tty_gui";

}  // namespace gui::app
