#pragma once

// The log targets of the front end.

#include <string_view>

namespace cli {

inline constexpr std::string_view kFrontEndLogTarget = "tondrel_tty";
inline constexpr std::string_view kSplitPaneLogTarget = "tondrel_tty::cli::split_pane";
inline constexpr std::string_view kSpawnCommandLogTarget = "tondrel_tty::cli::spawn_command";
inline constexpr std::string_view kMovePaneLogTarget = "tondrel_tty::cli::move_pane_to_new_tab";

}  // namespace cli
