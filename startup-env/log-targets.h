#pragma once

// The log targets of the start-up environment.

#include <string_view>

namespace startup_env {

inline constexpr std::string_view kBootstrapLogTarget = "env_bootstrap";

}  // namespace startup_env
