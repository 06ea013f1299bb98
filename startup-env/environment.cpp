#include "startup-env/environment.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <set>
#include <shared_mutex>

namespace startup_env {
namespace {

std::shared_mutex& env_mutex() {
  // Never destroyed, like the logger: a thread still running after main
  // returns may read the environment.
  static std::shared_mutex& mutex = *new std::shared_mutex;
  return mutex;
}

// The names set for the process only; guarded by env_mutex.
std::set<std::string, std::less<>>& process_only_names() {
  static std::set<std::string, std::less<>>& names = *new std::set<std::string, std::less<>>;
  return names;
}

bool valid_name(std::string_view name) {
  return !name.empty() && name.find('=') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::optional<std::string> get_unlocked(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

std::optional<std::string> env_get(std::string_view name) {
  if (!valid_name(name)) return std::nullopt;
  std::string key(name);
  std::shared_lock lock(env_mutex());
  return get_unlocked(key);
}

namespace {

bool set_locked(std::string_view name, std::string_view value, bool process_only) {
  if (!valid_name(name) || value.find('\0') != std::string_view::npos) return false;
  std::string key(name);
  std::string text(value);
  // A write that changes nothing waits for no reader: the read lock is held
  // for whole library loads at start-up.
  {
    std::shared_lock shared(env_mutex());
    if (get_unlocked(key) == text && process_only_names().contains(key) == process_only) return false;
  }
  std::unique_lock lock(env_mutex());
  if (process_only) {
    process_only_names().insert(key);
  } else {
    process_only_names().erase(key);
  }
  if (get_unlocked(key) == text) return false;
  return ::setenv(key.c_str(), text.c_str(), 1) == 0;
}

}  // namespace

bool env_set(std::string_view name, std::string_view value) { return set_locked(name, value, false); }

bool env_set_for_process(std::string_view name, std::string_view value) {
  return set_locked(name, value, true);
}

bool env_unset(std::string_view name) {
  if (!valid_name(name)) return false;
  std::string key(name);
  {
    std::shared_lock shared(env_mutex());
    if (std::getenv(key.c_str()) == nullptr && !process_only_names().contains(key)) return false;
  }
  std::unique_lock lock(env_mutex());
  process_only_names().erase(key);
  if (std::getenv(key.c_str()) == nullptr) return false;
  return ::unsetenv(key.c_str()) == 0;
}

EnvBlock::EnvBlock() {
  for (auto& [name, value] : env_snapshot()) entries_.push_back(name + "=" + value);
  for (std::string& entry : entries_) pointers_.push_back(entry.data());
  pointers_.push_back(nullptr);
}

std::vector<std::pair<std::string, std::string>> env_snapshot() {
  std::vector<std::pair<std::string, std::string>> result;
  std::shared_lock lock(env_mutex());
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    auto eq = text.find('=');
    if (eq == std::string_view::npos) continue;
    if (process_only_names().contains(text.substr(0, eq))) continue;
    result.emplace_back(std::string(text.substr(0, eq)), std::string(text.substr(eq + 1)));
  }
  return result;
}

namespace {

// The read guards this thread holds: under one, the environment cannot
// change, and taking the lock alone would wait for ever on the thread itself.
thread_local int read_guards_held = 0;

}  // namespace

EnvReadGuard::EnvReadGuard() : lock_(env_mutex()) { ++read_guards_held; }

EnvReadGuard::~EnvReadGuard() { --read_guards_held; }

std::tm env_localtime(std::time_t time) {
  std::tm result{};
  // Held alone, not shared: tzset rewrites the C library's zone state, and
  // its own lock is one the thread sanitizer cannot see. A thread under a
  // read guard (a log record written while a driver loads) goes on under it.
  std::unique_lock<std::shared_mutex> lock;
  if (read_guards_held == 0) lock = std::unique_lock(env_mutex());
  // localtime_r alone keeps the zone it read first; a changed TZ counts.
  ::tzset();
  ::localtime_r(&time, &result);
  return result;
}

}  // namespace startup_env
