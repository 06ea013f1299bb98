#pragma once

// The process's configuration state: the current Config with its
// generation, the text of the last failed load, the warnings of the last
// load, the file watching and the reload subscribers.
//
// Readers never wait: the current {Config, generation} is published as one
// atomically swapped snapshot, so current_config() costs a few atomic
// operations on any thread, also while a script is being evaluated. Reloads
// are serialised by a load mutex that no caller waits for: a reload asked for
// while another thread loads is run by that thread once its load ends. A
// per-window load (load_overridden) stores nothing and takes no lock. A
// reload requested on the thread that is running a load (a script calling
// corvane.reload_configuration()) runs once after that load ends; requests
// made during that follow-up, or inside a per-window load, are dropped, so
// such a script cannot loop.
//
// A failed load never replaces the configuration: the previous Config and
// generation stay, the error text is stored and, once some load has
// succeeded, shown through the error callback (error-callback.h), unless
// the load before failed alike on the same files.
//
//   config::state::reload();
//   const auto now = config::state::current_config();
//   auto subscription = config::state::add_config_reload_subscriber([] { post(); return true; });

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/load/config-loader.h"
#include "config/state/config-handle.h"
#include "config/state/snapshot-cell.h"
#include "config/watch/config-watch.h"
#include "dynamic-value/value.h"
#include "errors/error.h"

namespace config::state {

class ConfigState;

// Removes its subscriber when dropped. Must not outlive its state.
class ReloadSubscription {
 public:
  ReloadSubscription() = default;
  ReloadSubscription(ConfigState* state, std::uint64_t id) : state_(state), id_(id) {}
  ReloadSubscription(ReloadSubscription&& other) noexcept;
  ReloadSubscription& operator=(ReloadSubscription&& other) noexcept;
  ~ReloadSubscription();

  std::uint64_t id() const { return id_; }

 private:
  ConfigState* state_ = nullptr;
  std::uint64_t id_ = 0;
};

// Starts the file watching with the function that reloads.
using StartWatch = std::function<errors::Result<std::unique_ptr<watch::ConfigWatch>>(
    std::function<void()> reload)>;

struct StateOptions {
  // Until a program installs them, every load fails.
  std::optional<load::LoadInputs> inputs;
  // By default watch::ConfigWatch::start with its usual settle delay.
  StartWatch start_watch;
};

class ConfigState {
 public:
  explicit ConfigState(StateOptions options = {});
  // Stops the watch thread first.
  ~ConfigState();
  ConfigState(const ConfigState&) = delete;
  ConfigState& operator=(const ConfigState&) = delete;

  // Uses `inputs` for every load that starts later.
  void set_load_inputs(load::LoadInputs inputs);
  // The Lua context factory of the installed inputs; without inputs, one
  // that fails.
  load::LuaContextFactory context_factory();
  // A copy of the installed inputs, for a load of its own (the debug
  // overlay's); none before they are set.
  std::optional<load::LoadInputs> load_inputs();

  ConfigHandle current_config() const { return snapshot_.load(); }

  // Loads the configuration anew (see the top of this file).
  void reload();

  // An error with the stored text when the last load failed, else the
  // current configuration.
  errors::Result<ConfigHandle> configuration_result() const;
  // The error text, if any, then every warning of the last load.
  std::vector<std::string> configuration_errors_and_warnings() const;
  std::optional<std::string> error_text() const;

  // A load with per-window overrides, wrapped with the current generation;
  // stores nothing.
  errors::Result<ConfigHandle> load_overridden(const dynamic_value::Value& overrides);

  // The callback runs on the reloading thread after every reload, failed or
  // not; returning false unsubscribes it. It may read current_config() but
  // must not reload.
  ReloadSubscription add_reload_subscriber(std::function<bool()> callback);
  void remove_reload_subscriber(std::uint64_t id);

  // Whether a change of the watched files reloads: the last configuration
  // has automatic reload on and the watching has started.
  bool watching() const;
  // For a program that exits once it has read the configuration: its loads
  // never start the watch thread, whose inotify instance alone made its
  // exit wait for a good part of the time.
  void never_watch();

 private:
  void reload_once();
  void notify_subscribers();
  void watch(const std::vector<watch::WatchPath>& paths);

  // Reloads run with this held; only ever tried, never waited for (but by
  // the destructor).
  std::mutex load_mutex_;
  std::atomic<bool> reload_wanted_{false};
  mutable std::mutex inputs_mutex_;
  std::optional<load::LoadInputs> inputs_;  // under inputs_mutex_
  StartWatch start_watch_;
  bool reload_requested_during_load_ = false;  // under load_mutex_
  std::atomic<bool> closing_{false};
  std::atomic<bool> never_watch_{false};
  // The error of the last load when it failed, with the digest of the
  // files it came from; under load_mutex_.
  struct ShownFailure {
    std::string text;
    std::size_t digest = 0;
    friend bool operator==(const ShownFailure&, const ShownFailure&) = default;
  };
  std::optional<ShownFailure> shown_failure_;

  SnapshotCell<ConfigHandle> snapshot_;

  mutable std::mutex results_mutex_;
  std::optional<std::string> error_;
  std::vector<std::string> warnings_;

  std::mutex subscribers_mutex_;
  std::unordered_map<std::uint64_t, std::shared_ptr<std::function<bool()>>> subscribers_;

  std::atomic<bool> watching_{false};
  // Last, so that it is destroyed first: its thread reloads this state.
  std::unique_ptr<watch::ConfigWatch> watch_;  // under load_mutex_
};

// The process-wide state, created on first use; it lives until exit.
ConfigState& config_state();

// The operations of the process-wide state.
ConfigHandle current_config();
void reload();
errors::Result<ConfigHandle> configuration_result();
std::vector<std::string> configuration_errors_and_warnings();
ReloadSubscription add_config_reload_subscriber(std::function<bool()> callback);

}  // namespace config::state
