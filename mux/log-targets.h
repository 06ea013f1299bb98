/*
 * Gives the log targets of the library one spelling each, as inline constants, so all files that
 * include them share the same objects. Each target except the plain "mux" is that name followed by
 * "::" and a part, as in "mux::tab".
 */
#pragma once

// Log targets of the multiplexer library.

#include <string_view>

namespace mux {

inline constexpr std::string_view kMuxLogTarget = "mux";
inline constexpr std::string_view kTabLogTarget = "mux::tab";
inline constexpr std::string_view kWindowLogTarget = "mux::window";
inline constexpr std::string_view kDomainLogTarget = "mux::domain";
inline constexpr std::string_view kLocalPaneLogTarget = "mux::localpane";
inline constexpr std::string_view kTmuxLogTarget = "mux::tmux";
inline constexpr std::string_view kTmuxCommandsLogTarget = "mux::tmux_commands";
inline constexpr std::string_view kTmuxPtyLogTarget = "mux::tmux_pty";
inline constexpr std::string_view kConnUiLogTarget = "mux::connui";
inline constexpr std::string_view kSshLogTarget = "mux::ssh";
inline constexpr std::string_view kSshAgentLogTarget = "mux::ssh_agent";

}  // namespace mux
