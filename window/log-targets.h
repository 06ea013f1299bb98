#pragma once

// The log targets of the window layer.

#include <string_view>

namespace window {

inline constexpr std::string_view kKeyboardLogTarget = "window::os::x11::keyboard";
inline constexpr std::string_view kEglLogTarget = "window::egl";
inline constexpr std::string_view kAtlasLogTarget = "window::bitmaps::atlas";
inline constexpr std::string_view kConnectionLogTarget = "window::connection";

}  // namespace window
