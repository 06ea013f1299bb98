// The notification threads and their limit.

#include "desktop-notify/show-notification.h"

#include <atomic>
#include <system_error>
#include <thread>

#include "desktop-notify/dbus-exchange.h"
#include "desktop-notify/log-targets.h"
#include "logging/log.h"

namespace desktop_notify {
namespace {

std::atomic<std::size_t> live_threads{0};

// Takes a place among the live threads, none when all are taken.
bool reserve_thread() {
  std::size_t live = live_threads.load();
  while (live < kMaxLiveNotifications) {
    if (live_threads.compare_exchange_weak(live, live + 1)) return true;
  }
  return false;
}

}  // namespace

errors::Result<void> spawn_notification_thread(Toast toast) {
  if (!reserve_thread()) {
    return errors::failf("{} notifications are showing already; this one is not shown",
                         kMaxLiveNotifications);
  }
  try {
    std::thread([toast = std::move(toast)]() mutable {
      notification_thread_main(std::move(toast));
      live_threads.fetch_sub(1);
    }).detach();
  } catch (const std::system_error& error) {
    live_threads.fetch_sub(1);
    return std::unexpected(
        errors::system_error("starting a notification thread", error.code().value()));
  }
  return {};
}

void show_notification(Toast toast) {
  if (live_threads.load() >= kMaxLiveNotifications) {
    logging::warn(kToastLogTarget, "{} notifications are showing already; \"{}\" is not shown",
                  kMaxLiveNotifications, toast.title);
    return;
  }
  if (auto started = spawn_notification_thread(std::move(toast)); !started) {
    logging::error(kToastLogTarget, "Failed to show notification: {}", started.error());
  }
}

void show_persistent_notification(std::string title, std::string message) {
  show_notification(Toast{std::move(title), std::move(message), std::nullopt, std::nullopt});
}

void show_persistent_notification_with_url(std::string title, std::string message,
                                           std::string url) {
  show_notification(Toast{std::move(title), std::move(message), std::move(url), std::nullopt});
}

std::size_t live_notification_threads() { return live_threads.load(); }

}  // namespace desktop_notify
