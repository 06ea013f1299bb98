#pragma once

// The log targets of the terminal library.

#include <string_view>

namespace term {

inline constexpr std::string_view kTerminalStateLogTarget = "corvane_term::terminalstate";
inline constexpr std::string_view kPerformerLogTarget = "corvane_term::terminalstate::performer";
inline constexpr std::string_view kKeyboardLogTarget = "corvane_term::terminalstate::keyboard";
inline constexpr std::string_view kMouseLogTarget = "corvane_term::terminalstate::mouse";
inline constexpr std::string_view kImageLogTarget = "corvane_term::terminalstate::image";
inline constexpr std::string_view kItermLogTarget = "corvane_term::terminalstate::iterm";
inline constexpr std::string_view kSixelLogTarget = "corvane_term::terminalstate::sixel";
inline constexpr std::string_view kKittyLogTarget = "corvane_term::terminalstate::kitty";
inline constexpr std::string_view kScreenLogTarget = "corvane_term::screen";

}  // namespace term
