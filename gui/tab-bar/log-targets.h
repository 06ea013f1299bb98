#pragma once

// The log target of the tab bar.

#include <string_view>

namespace gui::tab_bar {

inline constexpr std::string_view kTabBarLogTarget = "tondrel_tty_gui::tabbar";

}  // namespace gui::tab_bar
