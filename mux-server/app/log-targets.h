#pragma once

// Log targets of the server program.

#include <string_view>

namespace mux_server {

inline constexpr std::string_view kServerLogTarget = "tondrel_tty_mux_server";
inline constexpr std::string_view kOsslLogTarget = "tondrel_tty_mux_server::ossl";

}  // namespace mux_server
