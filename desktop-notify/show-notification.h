#pragma once

// Showing desktop notifications. Every call returns at once: the record is
// shown and followed on a thread of its own, which stays until the user acts
// on the notification or it is closed. At most kMaxLiveNotifications such
// threads live at a time; a further toast is dropped with a warning.
//
//   desktop_notify::show_persistent_notification_with_url(
//       "tondrel-tty Update Available", "Click to see what's new", changelog);

#include <cstddef>
#include <string>

#include "desktop-notify/toast.h"
#include "errors/error.h"

namespace desktop_notify {

inline constexpr std::size_t kMaxLiveNotifications = 32;

// Failures of the back end are logged, never returned.
void show_notification(Toast toast);
void show_persistent_notification(std::string title, std::string message);
void show_persistent_notification_with_url(std::string title, std::string message, std::string url);

// Starts the detached thread that shows `toast`; fails when there is no
// thread to be had or the limit is reached.
errors::Result<void> spawn_notification_thread(Toast toast);

// Notification threads alive now (for tests that wait for one to end).
std::size_t live_notification_threads();

}  // namespace desktop_notify
