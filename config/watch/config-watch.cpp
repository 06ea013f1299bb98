// The watch thread and its debounce.

#include "config/watch/config-watch.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "logging/log.h"

namespace config::watch {
namespace {

// Duplicates are kept here; the caller removes them once the whole burst is collected.
void append_changed(std::vector<std::filesystem::path>& paths, const WatchEvent& event) {
  for (auto& path : extract_changed_paths(event)) paths.push_back(std::move(path));
}

std::string list_text(const std::vector<std::filesystem::path>& paths) {
  std::string text = "[";
  for (const auto& path : paths) {
    // The text is longer than the opening bracket only once a path has been added, so the first
    // gets no comma and an empty list gives "[]".
    if (text.size() > 1) text += ", ";
    text += fmt::format("\"{}\"", path.string());
  }
  return text + "]";
}

}  // namespace

// Runs until receive() gives nothing, which is how closing the source ends the loop. A
// notification that holds an error reloads at once, since it cannot tell which paths changed, and
// an event without changed paths is ignored.
void run_watch_loop(NotificationSource& watcher, const std::function<void()>& reload,
                    std::chrono::milliseconds settle) {
  while (auto notification = watcher.receive()) {
    logging::debug("config", "event:{}", debug_text(*notification));
    if (!*notification) {
      reload();
      continue;
    }
    std::vector<std::filesystem::path> paths = extract_changed_paths(**notification);
    if (paths.empty()) continue;

    // One save often raises several events. Waiting lets them queue up, and the loop below drains
    // them without blocking, so the burst leads to one reload.
    std::this_thread::sleep_for(settle);
    while (auto more = watcher.try_receive()) {
      // The error taken here needs no reload of its own, as the one below follows anyway.
      if (!*more) break;
      append_changed(paths, **more);
    }
    // std::unique drops only neighbouring duplicates, so the paths must be sorted first.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    logging::debug("config", "paths {} changed, reload config", list_text(paths));
    reload();
  }
}

errors::Result<std::unique_ptr<ConfigWatch>> ConfigWatch::start(std::function<void()> reload,
                                                                std::chrono::milliseconds settle) {
  auto watcher = FileWatcher::create();
  if (!watcher) return std::unexpected(std::move(watcher.error()));
  std::unique_ptr<ConfigWatch> watch(new ConfigWatch(std::move(*watcher)));
  try {
    // The thread borrows the watcher by raw pointer, which stays valid because the destructor
    // joins the thread before the members are destroyed. reload is called on this thread, not on
    // the caller's.
    watch->thread_ = std::thread([raw = watch->watcher_.get(), reload = std::move(reload), settle] {
      run_watch_loop(*raw, reload, settle);
    });
  } catch (const std::system_error& error) {
    return errors::failf("failed to spawn thread: {}", error.what());
  }
  return watch;
}

ConfigWatch::~ConfigWatch() {
  // Closing must come before joining: it makes receive() end the loop, and without it join would
  // wait forever. If the thread never started, there is nothing to join.
  watcher_->close();
  if (thread_.joinable()) thread_.join();
}

void ConfigWatch::watch_paths(const std::vector<WatchPath>& paths) {
  // The result is dropped on purpose, so a path that cannot be watched does not keep the later
  // ones from being tried.
  for (const auto& [path, entries] : paths) (void)watcher_->watch(path, entries);
}

}  // namespace config::watch
