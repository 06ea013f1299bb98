#pragma once

// Log targets of the multiplexer library.

#include <string_view>

namespace mux {

inline constexpr std::string_view kMuxLogTarget = "mux";
inline constexpr std::string_view kTabLogTarget = "mux::tab";
inline constexpr std::string_view kWindowLogTarget = "mux::window";

}  // namespace mux
