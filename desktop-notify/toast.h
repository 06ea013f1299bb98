#pragma once

// One desktop notification request. The record moves to the thread that
// shows it; the caller keeps nothing.
//
//   desktop_notify::show_notification({.title = "Download completed",
//                                      .message = "Downloaded /home/a/x.txt",
//                                      .url = "file:///home/a/x.txt"});

#include <chrono>
#include <optional>
#include <string>

namespace desktop_notify {

struct Toast {
  std::string title;    // the summary line
  std::string message;  // the body
  // Present: the notification offers one action, which opens this URL.
  std::optional<std::string> url;
  // Absent: the notification does not expire.
  std::optional<std::chrono::nanoseconds> timeout;
};

}  // namespace desktop_notify
