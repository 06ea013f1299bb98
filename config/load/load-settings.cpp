// The process-wide load settings, each behind its own lock.

#include "config/load/load-settings.h"

#include <mutex>

namespace config::load {
namespace {

// Keeps the load settings in one shared object reached through settings(). Setters move a new
// value in and getters copy it out while the lock is held, so a reader on another thread gets a
// whole value and no reference that outlives the lock.
struct Settings {
  std::mutex file_mutex;
  std::optional<std::filesystem::path> file;
  std::atomic<bool> skip{false};
  std::mutex overrides_mutex;
  std::vector<OverridePair> overrides;
};

Settings& settings() {
  static Settings value;
  return value;
}

}  // namespace

void set_config_file_override(std::optional<std::filesystem::path> path) {
  std::lock_guard lock(settings().file_mutex);
  settings().file = std::move(path);
}

std::optional<std::filesystem::path> config_file_override() {
  std::lock_guard lock(settings().file_mutex);
  return settings().file;
}

void set_config_skip(bool skip) { settings().skip.store(skip); }

bool config_skip() { return settings().skip.load(); }

void store_config_overrides(std::vector<OverridePair> pairs) {
  std::lock_guard lock(settings().overrides_mutex);
  settings().overrides = std::move(pairs);
}

std::vector<OverridePair> config_overrides() {
  std::lock_guard lock(settings().overrides_mutex);
  return settings().overrides;
}

// The settings are read one after another, not under a common lock, so a change in between may be
// seen by one test and missed by another.
bool is_config_overridden() {
  if (config_skip()) return true;
  if (!config_overrides().empty()) return true;
  return config_file_override().has_value();
}

}  // namespace config::load
