#pragma once

// Log targets of the overlays.

#include <string_view>

namespace gui::overlay {

inline constexpr std::string_view kOverlayLogTarget = "tondrel_tty_gui::overlay";
inline constexpr std::string_view kConfirmLogTarget = "tondrel_tty_gui::overlay::confirm";
inline constexpr std::string_view kPromptLogTarget = "tondrel_tty_gui::overlay::prompt";
inline constexpr std::string_view kSelectorLogTarget = "tondrel_tty_gui::overlay::selector";
inline constexpr std::string_view kLauncherLogTarget = "tondrel_tty_gui::overlay::launcher";
inline constexpr std::string_view kDebugLogTarget = "tondrel_tty_gui::overlay::debug";
inline constexpr std::string_view kPaneSelectLogTarget = "tondrel_tty_gui::termwindow::paneselect";

}  // namespace gui::overlay
