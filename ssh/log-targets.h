#pragma once

// The log targets of the SSH client.

#include <string_view>

namespace ssh {

inline constexpr std::string_view kSessionLogTarget = "corvane_ssh::session";
inline constexpr std::string_view kSessionInnerLogTarget = "corvane_ssh::sessioninner";
inline constexpr std::string_view kAuthLogTarget = "corvane_ssh::auth";

}  // namespace ssh
