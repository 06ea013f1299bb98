/*
 * Answers what the settings portal says about light and dark, and passes later changes to the GUI
 * thread's connection. The single read and the watcher use the same process-wide cache. Each
 * change becomes a task, and a shared flag lets that task tell the watcher that the connection is
 * gone.
 */
#include "window/common/portal-appearance.h"

#include <atomic>

#include "executor/schedule/spawn.h"
#include "executor/task/task.h"
#include "lazy-sdbus/sd-bus-functions.h"
#include "logging/log.h"
#include "window/common/connection.h"
#include "window/log-targets.h"
#include "window/portal/appearance-cache.h"

namespace window {
namespace {

// Any portal value other than Dark counts as Light.
Appearance from_portal(portal::Appearance appearance) {
  return appearance == portal::Appearance::Dark ? Appearance::Dark : Appearance::Light;
}

executor::Task<void> tell_connection(Appearance appearance,
                                     std::shared_ptr<std::atomic<bool>> dead) {
  std::shared_ptr<Connection> connection = Connection::get();
  if (!connection) {
    logging::debug(kConnectionLogTarget, "appearance watcher ends: connection is dead");
    dead->store(true);
    co_return;
  }
  connection->appearance_changed(appearance);
}

}  // namespace

errors::Result<std::optional<Appearance>> portal_appearance() {
  // Without a session bus (a bare X server, a service) there is no portal to
  // ask: the appearance comes from elsewhere, and that is no fault.
  if (!lazy_sdbus::session_bus_may_exist()) {
    logging::debug(kConnectionLogTarget, "no session bus: the settings portal is not asked");
    return std::nullopt;
  }
  auto appearance = portal::process_appearance_cache().get_appearance();
  if (!appearance) return std::unexpected(std::move(appearance.error()));
  if (!*appearance) return std::nullopt;
  return from_portal(**appearance);
}

std::unique_ptr<portal::AppearanceWatcher> spawn_appearance_watcher() {
  // Shared because a detached task may outlive the callback, and atomic because the two run on
  // different threads.
  auto dead = std::make_shared<std::atomic<bool>>(false);
  return std::make_unique<portal::AppearanceWatcher>(
      portal::process_appearance_cache(), [dead](portal::Appearance appearance) {
        // The flag is set by an earlier change's task, so the watch stops at the next change after
        // that, not at once.
        if (dead->load()) return false;
        executor::spawn(tell_connection(from_portal(appearance), dead)).detach();
        return true;
      });
}

}  // namespace window
