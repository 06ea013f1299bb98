#pragma once

// Log targets of the multiplexer server sessions.

#include <string_view>

namespace mux_server_sessions {

inline constexpr std::string_view kDispatchLogTarget = "corvane_mux_server_impl::dispatch";
inline constexpr std::string_view kLocalLogTarget = "corvane_mux_server_impl::local";
inline constexpr std::string_view kSessionHandlerLogTarget =
    "corvane_mux_server_impl::sessionhandler";
inline constexpr std::string_view kPkiLogTarget = "corvane_mux_server_impl::pki";
// The GUI's socket: named as the GUI logs it.
inline constexpr std::string_view kGuiLogTarget = "tondrel_tty_gui";

}  // namespace mux_server_sessions
