#pragma once

// The configuration's file watching: one watcher and the thread that turns
// its notifications into reloads. A burst of notifications (an editor
// writing a temporary file and renaming it over the script, a touch) is let
// settle for `settle` after its first change and then taken whole, so that
// one save gives one reload.
//
//   auto watch = config::watch::ConfigWatch::start([] { reload(); });
//   (*watch)->watch_paths(paths);   // from the reloading thread

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "config/watch/file-watcher.h"
#include "config/watch/watch-list.h"
#include "errors/error.h"

namespace config::watch {

inline constexpr std::chrono::milliseconds kSettleDelay{200};

// The body of the watch thread: until the watcher is closed, waits for a
// notification; an error of the facility reloads at once, an event with
// changed paths waits `settle`, takes every event already waiting (up to
// the first error, which is dropped) and reloads once.
void run_watch_loop(NotificationSource& source, const std::function<void()>& reload,
                    std::chrono::milliseconds settle = kSettleDelay);

class ConfigWatch {
 public:
  static errors::Result<std::unique_ptr<ConfigWatch>> start(
      std::function<void()> reload, std::chrono::milliseconds settle = kSettleDelay);
  // Closes the watcher and waits for the thread (and a reload it runs).
  ~ConfigWatch();
  ConfigWatch(const ConfigWatch&) = delete;
  ConfigWatch& operator=(const ConfigWatch&) = delete;

  // Watches each path; paths that cannot be watched (missing ones) are
  // skipped silently. Paths are never unwatched.
  void watch_paths(const std::vector<WatchPath>& paths);

 private:
  explicit ConfigWatch(std::unique_ptr<FileWatcher> watcher) : watcher_(std::move(watcher)) {}

  std::unique_ptr<FileWatcher> watcher_;
  std::thread thread_;
};

}  // namespace config::watch
