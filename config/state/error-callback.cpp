// The process-wide error callback behind its mutex.

#include "config/state/error-callback.h"

#include <mutex>
#include <utility>

#include "logging/log.h"

namespace config::state {
namespace {

struct CallbackSlot {
  std::mutex mutex;
  ConfigErrorCallback callback;
};

CallbackSlot& slot() {
  // Allocated on first use and not deleted, so a problem reported while static objects are being
  // destroyed still finds a live mutex and callback.
  static CallbackSlot* value = new CallbackSlot();  // lives until exit
  return *value;
}

void log_error(std::string_view text) { logging::error("config", "{}", text); }

}  // namespace

void set_config_error_callback(ConfigErrorCallback callback) {
  std::lock_guard lock(slot().mutex);
  slot().callback = std::move(callback);
}

void show_config_error(std::string_view text) {
  // Held through the call, so once set_config_error_callback returns on another thread, the old
  // callback is no longer running.
  std::lock_guard lock(slot().mutex);
  if (slot().callback) {
    slot().callback(text);
  } else {
    log_error(text);
  }
}

}  // namespace config::state
