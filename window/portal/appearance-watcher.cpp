/*
 * Runs a thread with a portal connection of its own that feeds the shared cache, first from a
 * direct read and then from change signals, until an eventfd written by the destructor or another
 * end condition stops it.
 */
#include "window/portal/appearance-watcher.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include "logging/log.h"
#include "window/log-targets.h"

namespace window::portal {

AppearanceWatcher::AppearanceWatcher(AppearanceCache& cache,
                                     std::function<bool(Appearance)> on_change,
                                     std::optional<std::string> address)
    : cache_(cache), on_change_(std::move(on_change)) {
  // Set before the thread starts, because run() uses the descriptor without a lock.
  stop_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  thread_ = std::thread([this, address = std::move(address)] { run(address); });
}

AppearanceWatcher::~AppearanceWatcher() {
  const std::uint64_t one = 1;
  // Nothing reads the eventfd, so it stays readable and a stop sent before the thread begins to
  // wait is still seen. The close comes after the join because the thread may be polling the
  // descriptor.
  if (stop_fd_ >= 0) (void)!::write(stop_fd_, &one, sizeof(one));
  if (thread_.joinable()) thread_.join();
  if (stop_fd_ >= 0) ::close(stop_fd_);
}

void AppearanceWatcher::run(std::optional<std::string> address) {
  auto portal =
      address ? SettingsPortal::connect_address(*address) : SettingsPortal::connect_session();
  if (!portal) {
    logging::debug(kConnectionLogTarget, "appearance watcher: {}", portal.error().to_string());
    return;
  }
  bool go_on = true;
  auto subscribed = portal->watch_appearance([&](Appearance appearance) {
    cache_.store(appearance);
    // One wait_or_stop() can deliver several signals: after a false answer the rest still reach
    // the cache, but no longer on_change_.
    if (go_on && !on_change_(appearance)) go_on = false;
  });
  if (!subscribed) {
    logging::debug(kConnectionLogTarget, "appearance watcher: {}", subscribed.error().to_string());
    return;
  }
  cache_.set_subscribed(true);
  // The lambda gives its early returns one common exit, where the subscription flag is cleared.
  [&] {
    // Reading after subscribing leaves no gap: a change made during the read is queued as a signal
    // and handled after it.
    auto first = cache_.read();
    if (!first) {
      logging::debug(kConnectionLogTarget, "appearance watcher: {}", first.error().to_string());
      return;
    }
    if (*first && cache_.store_if_changed(**first) && !on_change_(**first)) return;
    while (go_on) {
      auto stop = portal->wait_or_stop(stop_fd_);
      if (!stop) {
        logging::debug(kConnectionLogTarget, "appearance watcher: {}", stop.error().to_string());
        return;
      }
      if (*stop) return;
    }
  }();
  cache_.set_subscribed(false);
}

}  // namespace window::portal
