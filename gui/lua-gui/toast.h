#pragma once

// A desktop notification asked for from Lua (`GuiWin:toast_notification`):
// the texts, an optional link, and an optional time-out, shown by the
// desktop's notification service. Tests put a sink of their own in its place.
//
//   set_toast_sink([](ToastNotification toast) { ...show it... });

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace gui::lua_gui {

struct ToastNotification {
  std::string title;
  std::string message;
  std::optional<std::string> url;
  // Whole seconds and the remaining nanoseconds.
  struct Timeout {
    std::uint64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    friend bool operator==(const Timeout&, const Timeout&) = default;
  };
  std::optional<Timeout> timeout;
};

ToastNotification::Timeout timeout_from_milliseconds(std::uint64_t milliseconds);

using ToastSink = std::function<void(ToastNotification)>;

// Replaces the process's sink; an empty one restores the desktop's service.
void set_toast_sink(ToastSink sink);
void show_toast(ToastNotification toast);

}  // namespace gui::lua_gui
