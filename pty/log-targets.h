#pragma once

// Log targets of the pty library.

#include <string_view>

namespace pty {

inline constexpr std::string_view kCommandLogTarget = "corvane_pty::cmdbuilder";
inline constexpr std::string_view kSerialLogTarget = "corvane_pty::serial";

}  // namespace pty
