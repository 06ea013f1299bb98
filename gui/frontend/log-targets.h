#pragma once

// Log targets of the front end and of spawning from the GUI.

#include <string_view>

namespace gui::frontend {

inline constexpr std::string_view kFrontendLogTarget = "tondrel_tty_gui::frontend";
inline constexpr std::string_view kSpawnLogTarget = "tondrel_tty_gui::spawn";

}  // namespace gui::frontend
