#pragma once

// The log targets of the ssh_config reader.

#include <string_view>

namespace ssh_config {

inline constexpr std::string_view kSshConfigLogTarget = "ssh_config";
// Resolving the options of one host.
inline constexpr std::string_view kHostOptionsLogTarget = "corvane_ssh::config";

}  // namespace ssh_config
