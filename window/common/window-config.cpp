/*
 * Keeps one process-wide configuration handle behind a mutex and hands out copies of it. Setting a
 * configuration builds a new immutable record and raises the generation, 0 for the defaults and 1
 * after the first set, while handles copied earlier keep their old record alive.
 */
#include "window/common/window-config.h"

#include <mutex>

namespace window {
namespace {

std::mutex& slot_mutex() {
  static std::mutex mutex;
  return mutex;
}

WindowConfigHandle& slot() {
  static WindowConfigHandle handle{std::make_shared<const WindowConfig>(), 0};
  return handle;
}

}  // namespace

WindowConfigHandle current_window_config() {
  std::lock_guard lock(slot_mutex());
  return slot();
}

WindowConfigHandle set_current_window_config(WindowConfig config) {
  std::lock_guard lock(slot_mutex());
  WindowConfigHandle& current = slot();
  current = WindowConfigHandle{std::make_shared<const WindowConfig>(std::move(config)),
                               current.generation + 1};
  return current;
}

}  // namespace window
