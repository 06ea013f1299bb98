#pragma once

// What the settings portal last said about the light or dark appearance,
// kept for the whole process. A read is trusted for one second, or for as
// long as a watcher follows the portal's change signals; a portal that
// failed once is not asked again (only a watcher can bring it back), so a
// broken portal holds the GUI thread for at most one read time-out.
//
//   auto appearance = portal::process_appearance_cache().get_appearance();

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

#include "errors/error.h"
#include "window/portal/settings-portal.h"

namespace window::portal {

class AppearanceCache {
 public:
  // One read of color-scheme: the outer error is a failed read, the inner
  // one a value that is no appearance.
  using Reader = std::function<errors::Result<errors::Result<Appearance>>()>;
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  explicit AppearanceCache(Reader reader, Clock clock = std::chrono::steady_clock::now);

  // None: the portal is unavailable. A failed read is the error with the
  // context "get_appearance.read_setting" (and none from then on); a value
  // that is no appearance is the error with the context
  // "value_to_appearance", and the next call reads again. Blocks while it reads.
  errors::Result<std::optional<Appearance>> get_appearance();

  // For the watcher: whether it holds a live subscription.
  void set_subscribed(bool subscribed);
  // Stores a value the watcher read; true when it differs from what was known.
  bool store_if_changed(Appearance appearance);
  // Stores a value a change signal carried.
  void store(Appearance appearance);
  // The watcher's own reads.
  errors::Result<errors::Result<Appearance>> read() const { return reader_(); }

 private:
  enum class State { NotRead, Unavailable, Known };

  Reader reader_;
  Clock clock_;
  std::mutex mutex_;
  std::chrono::steady_clock::time_point last_update_;
  bool subscribed_ = false;
  State state_ = State::NotRead;
  Appearance appearance_ = Appearance::Light;
};

// The process's cache, reading from the session bus on a connection of its own each time.
AppearanceCache& process_appearance_cache();

}  // namespace window::portal
