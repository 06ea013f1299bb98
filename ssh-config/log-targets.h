#pragma once

// The log targets of the ssh_config reader.

#include <string_view>

namespace ssh_config {

inline constexpr std::string_view kSshConfigLogTarget = "ssh_config";

}  // namespace ssh_config
