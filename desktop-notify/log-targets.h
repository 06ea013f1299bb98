#pragma once

#include <string_view>

namespace desktop_notify {

inline constexpr std::string_view kToastLogTarget = "corvane_toast_notification";
inline constexpr std::string_view kDbusLogTarget = "corvane_toast_notification::dbus";

}  // namespace desktop_notify
