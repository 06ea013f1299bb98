#pragma once

// The log targets of the window layer.

#include <string_view>

namespace window {

inline constexpr std::string_view kKeyboardLogTarget = "window::os::x11::keyboard";
inline constexpr std::string_view kEglLogTarget = "window::egl";
inline constexpr std::string_view kAtlasLogTarget = "window::bitmaps::atlas";
inline constexpr std::string_view kConnectionLogTarget = "window::connection";
// The trace of every event a window delivers.
inline constexpr std::string_view kEventLogTarget = "window";
inline constexpr std::string_view kSpawnLogTarget = "window::spawn";
// The choice of back end and what is forwarded to it.
inline constexpr std::string_view kXAndWaylandLogTarget = "window::os::x_and_wayland";
inline constexpr std::string_view kX11ConnectionLogTarget = "window::os::x11::connection";
inline constexpr std::string_view kX11WindowLogTarget = "window::os::x11::window";
inline constexpr std::string_view kX11CursorLogTarget = "window::os::x11::cursor";
inline constexpr std::string_view kWaylandConnectionLogTarget = "window::os::wayland::connection";
inline constexpr std::string_view kWaylandWindowLogTarget = "window::os::wayland::window";
inline constexpr std::string_view kWaylandSeatLogTarget = "window::os::wayland::seat";
inline constexpr std::string_view kWaylandOutputLogTarget = "window::os::wayland::output";
inline constexpr std::string_view kWaylandStateLogTarget = "window::os::wayland::state";

}  // namespace window
