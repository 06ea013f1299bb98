#pragma once

// The titles of the windows the client opens on its own, each led by the
// product's name as every window of the program is.

#include <string_view>

namespace mux_client {

inline constexpr std::string_view kConnectingTitle = "tondrel-tty: Connecting...";
inline constexpr std::string_view kReconnectingTitle = "tondrel-tty: Reconnecting...";
inline constexpr std::string_view kLostServerTitle = "tondrel-tty: Lost the server";

}  // namespace mux_client
