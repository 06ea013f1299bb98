// Loading, publishing and watching the process's configuration.

#include "config/state/config-state.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <utility>

#include "config/state/error-callback.h"
#include "config/watch/watch-list.h"
#include "logging/log.h"
#include "lua-support/main-thread.h"

namespace config::state {
namespace {

// The state whose load runs on this thread, if any, and whether that is a
// per-window load, inside which a request to reload is dropped.
thread_local const ConfigState* loading_on_this_thread = nullptr;
thread_local bool per_window_load_on_this_thread = false;

class LoadingMark {
 public:
  LoadingMark(const ConfigState* state, bool per_window)
      : previous_(std::exchange(loading_on_this_thread, state)),
        previous_per_window_(std::exchange(per_window_load_on_this_thread, per_window)) {}
  ~LoadingMark() {
    loading_on_this_thread = previous_;
    per_window_load_on_this_thread = previous_per_window_;
  }
  LoadingMark(const LoadingMark&) = delete;
  LoadingMark& operator=(const LoadingMark&) = delete;

 private:
  const ConfigState* previous_;
  bool previous_per_window_;
};

std::atomic<std::uint64_t> next_subscription_id{0};

constexpr std::string_view kNotSetUp = "configuration loading is not set up in this program";

load::LoadedConfig not_set_up() {
  return {errors::fail(std::string(kNotSetUp)), std::nullopt, std::nullopt, {}};
}

// The contents of the watched files, hashed: what a failed load came from.
std::size_t contents_digest(const std::vector<watch::WatchPath>& paths) {
  std::size_t digest = 0;
  for (const auto& watched : paths) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(watched.path, error)) continue;
    std::ifstream in(watched.path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    digest = digest * 31 + std::hash<std::string>{}(text.str());
  }
  return digest;
}

}  // namespace

ReloadSubscription::ReloadSubscription(ReloadSubscription&& other) noexcept
    : state_(std::exchange(other.state_, nullptr)), id_(other.id_) {}

ReloadSubscription& ReloadSubscription::operator=(ReloadSubscription&& other) noexcept {
  if (this != &other) {
    if (state_ != nullptr) state_->remove_reload_subscriber(id_);
    state_ = std::exchange(other.state_, nullptr);
    id_ = other.id_;
  }
  return *this;
}

ReloadSubscription::~ReloadSubscription() {
  if (state_ != nullptr) state_->remove_reload_subscriber(id_);
}

ConfigState::ConfigState(StateOptions options)
    : inputs_(std::move(options.inputs)),
      start_watch_(std::move(options.start_watch)),
      snapshot_(ConfigHandle::default_config()) {
  if (!start_watch_) {
    start_watch_ = [](std::function<void()> reload) {
      return watch::ConfigWatch::start(std::move(reload));
    };
  }
}

ConfigState::~ConfigState() {
  std::unique_ptr<watch::ConfigWatch> stopping;
  closing_.store(true);
  {
    std::lock_guard lock(load_mutex_);
    stopping = std::move(watch_);
  }
  // Joined without the load mutex: the thread may be waiting for it.
  stopping.reset();
}

void ConfigState::set_load_inputs(load::LoadInputs inputs) {
  std::lock_guard lock(inputs_mutex_);
  inputs_ = std::move(inputs);
}

load::LuaContextFactory ConfigState::context_factory() {
  std::lock_guard lock(inputs_mutex_);
  if (inputs_ && inputs_->make_context) return inputs_->make_context;
  return [](const std::filesystem::path&) -> errors::Result<lua_support::LuaContext> {
    return errors::fail(std::string(kNotSetUp));
  };
}

std::optional<load::LoadInputs> ConfigState::load_inputs() {
  std::lock_guard lock(inputs_mutex_);
  return inputs_;
}

void ConfigState::reload() {
  if (loading_on_this_thread == this) {
    // Running the load here would evaluate a script inside the evaluation
    // of another; it runs once the present load is done.
    if (!per_window_load_on_this_thread) reload_requested_during_load_ = true;
    return;
  }
  // A load running on another thread loads once more when it is done
  // instead: the main thread asks from a key and must not wait for a script.
  // The flag is looked at again after each unlock, so no request is lost.
  reload_wanted_.store(true);
  while (reload_wanted_.load() && !closing_.load()) {
    std::unique_lock lock(load_mutex_, std::try_to_lock);
    if (!lock) return;
    LoadingMark mark(this, false);
    while (reload_wanted_.exchange(false) && !closing_.load()) {
      reload_requested_during_load_ = false;
      reload_once();
      if (std::exchange(reload_requested_during_load_, false)) {
        reload_once();
        reload_requested_during_load_ = false;
      }
    }
  }
}

void ConfigState::reload_once() {
  const std::optional<load::LoadInputs> inputs = load_inputs();
  load::LoadedConfig loaded =
      inputs ? load::load_config_with_overrides(*inputs, dynamic_value::Value()) : not_set_up();
  {
    std::lock_guard lock(results_mutex_);
    warnings_ = loaded.warnings;
  }
  const std::vector<watch::WatchPath> watch_list =
      watch::build_watch_list(loaded.file_name, loaded.lua ? (*loaded.lua)->get() : nullptr,
                              inputs ? inputs->home_dir : std::filesystem::path());

  const std::uint64_t generation = snapshot_.load().generation;
  if (!loaded.config) {
    const std::string text = loaded.config.error().to_string();
    // Before the first success there is nothing to fall back on worth
    // reporting: the defaults are current and start-up shows the error. A
    // reload of the same failing files (a touch, a save without changes)
    // has nothing new to say.
    const ShownFailure failure{text, contents_digest(watch_list)};
    if (generation != 0 && shown_failure_ != failure) show_config_error(text);
    shown_failure_ = failure;
    std::lock_guard lock(results_mutex_);
    error_ = text;
  } else {
    shown_failure_.reset();
    snapshot_.store(ConfigHandle{std::make_shared<const Config>(std::move(*loaded.config)),
                                 generation + 1});
    {
      std::lock_guard lock(results_mutex_);
      error_.reset();
    }
    if (loaded.lua) lua_support::send_lua_context_to_main_thread(std::move(*loaded.lua));
    logging::debug("config", "Reloaded configuration! generation={}", generation + 1);
  }

  notify_subscribers();
  // The option as it is now, also when a reload changed it: its watch
  // thread stays, but reloads nothing while the option is off.
  if (snapshot_.load()->automatically_reload_config) {
    watch(watch_list);
  } else {
    watching_.store(false);
  }
}

void ConfigState::notify_subscribers() {
  std::vector<std::pair<std::uint64_t, std::shared_ptr<std::function<bool()>>>> callbacks;
  {
    std::lock_guard lock(subscribers_mutex_);
    callbacks.assign(subscribers_.begin(), subscribers_.end());
  }
  // Called without the map's lock, so that a callback may drop a
  // subscription (its own included).
  for (const auto& [id, callback] : callbacks) {
    if (!(*callback)()) remove_reload_subscriber(id);
  }
}

void ConfigState::watch(const std::vector<watch::WatchPath>& paths) {
  if (paths.empty() || closing_ || never_watch_) return;
  if (!watch_) {
    auto started = start_watch_([this] {
      if (watching_.load()) reload();
    });
    if (!started) {
      // Without watching the configuration still loads; the next reload
      // tries again.
      logging::error("config", "cannot watch the configuration files: {}", started.error());
      return;
    }
    watch_ = std::move(*started);
  }
  watch_->watch_paths(paths);
  watching_.store(true);
}

errors::Result<ConfigHandle> ConfigState::configuration_result() const {
  if (auto text = error_text()) return errors::fail(std::move(*text));
  return current_config();
}

std::vector<std::string> ConfigState::configuration_errors_and_warnings() const {
  std::lock_guard lock(results_mutex_);
  std::vector<std::string> texts;
  if (error_) texts.push_back(*error_);
  texts.insert(texts.end(), warnings_.begin(), warnings_.end());
  return texts;
}

std::optional<std::string> ConfigState::error_text() const {
  std::lock_guard lock(results_mutex_);
  return error_;
}

errors::Result<ConfigHandle> ConfigState::load_overridden(const dynamic_value::Value& overrides) {
  // Without the load lock: the main thread asks, and must not wait for a
  // reload's script.
  const std::optional<load::LoadInputs> inputs = load_inputs();
  LoadingMark mark(this, true);
  load::LoadedConfig loaded =
      inputs ? load::load_config_with_overrides(*inputs, overrides) : not_set_up();
  if (!loaded.config) return std::unexpected(std::move(loaded.config.error()));
  return ConfigHandle{std::make_shared<const Config>(std::move(*loaded.config)),
                      snapshot_.load().generation};
}

ReloadSubscription ConfigState::add_reload_subscriber(std::function<bool()> callback) {
  const std::uint64_t id = next_subscription_id.fetch_add(1);
  std::lock_guard lock(subscribers_mutex_);
  subscribers_.emplace(id, std::make_shared<std::function<bool()>>(std::move(callback)));
  return ReloadSubscription(this, id);
}

void ConfigState::remove_reload_subscriber(std::uint64_t id) {
  std::shared_ptr<std::function<bool()>> dropped;
  std::lock_guard lock(subscribers_mutex_);
  if (auto found = subscribers_.find(id); found != subscribers_.end()) {
    dropped = std::move(found->second);
    subscribers_.erase(found);
  }
}

bool ConfigState::watching() const { return watching_.load(); }

void ConfigState::never_watch() { never_watch_.store(true); }

ConfigState& config_state() {
  static ConfigState* state = new ConfigState();  // lives until exit, with its watch thread
  return *state;
}

ConfigHandle current_config() { return config_state().current_config(); }
void reload() { config_state().reload(); }
errors::Result<ConfigHandle> configuration_result() { return config_state().configuration_result(); }
std::vector<std::string> configuration_errors_and_warnings() {
  return config_state().configuration_errors_and_warnings();
}
ReloadSubscription add_config_reload_subscriber(std::function<bool()> callback) {
  return config_state().add_reload_subscriber(std::move(callback));
}

}  // namespace config::state
