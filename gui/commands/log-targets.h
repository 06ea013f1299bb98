#pragma once

// The logging target of the command table.

#include <string_view>

namespace gui::commands {

inline constexpr std::string_view kCommandsTarget = "tondrel_tty_gui::commands";

}  // namespace gui::commands
