#pragma once

// A thread that follows the portal's SettingChanged signals for the
// color-scheme and keeps the appearance cache current: it subscribes, reads
// the setting once (a failed read ends it), then stores every change and
// hands it to `on_change`, on its own thread. While it runs, the cache
// trusts what it holds. It ends when the bus closes, a signal does not
// decode, `on_change` answers false, or the watcher is dropped.

#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "window/portal/appearance-cache.h"

namespace window::portal {

class AppearanceWatcher {
 public:
  // `address` none: the user's session bus. `on_change` returns false to end the watch.
  AppearanceWatcher(AppearanceCache& cache, std::function<bool(Appearance)> on_change,
                    std::optional<std::string> address = std::nullopt);
  // Ends the watch and waits for the thread.
  ~AppearanceWatcher();
  AppearanceWatcher(const AppearanceWatcher&) = delete;
  AppearanceWatcher& operator=(const AppearanceWatcher&) = delete;

 private:
  void run(std::optional<std::string> address);

  AppearanceCache& cache_;
  std::function<bool(Appearance)> on_change_;
  int stop_fd_ = -1;
  std::thread thread_;
};

}  // namespace window::portal
