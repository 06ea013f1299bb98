// The checker thread, its passes and the start-up banner.

#include "gui/update-check/update-checker.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

#include "config/frontend/version-info.h"
#include "config/state/config-state.h"
#include "desktop-notify/show-notification.h"
#include "executor/schedule/spawn.h"
#include "gui/update-check/banner.h"
#include "logging/log.h"
#include "mux-client/discovery/gui-discovery.h"
#include "mux/registry/mux.h"
#include "startup-env/directories.h"
#include "startup-env/environment.h"

namespace gui::update_check {
namespace {

constexpr std::string_view kUpdateLogTarget = "tondrel_tty_gui::update";
constexpr std::chrono::seconds kSoon{10};

bool force_requested() { return startup_env::env_get("CORVANE_ALWAYS_SHOW_UPDATE_UI").has_value(); }

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

void write_state_file(const UpdateSources& sources, const Release& release) {
  (void)startup_env::create_user_only_dirs(sources.state_file.parent_path());
  std::ofstream out(sources.state_file, std::ios::binary | std::ios::trunc);
  if (out) out << release_json(release);
}

void hand_banner_to_main_thread(const Release& release) {
  executor::spawn([](Release release) -> executor::Task<void> {
    set_update_banner(release);
    co_return;
  }(release))
      .detach();
}

void update_checker_thread(UpdateSources sources) {
  const auto initial = config::state::current_config();
  const auto interval = check_interval(initial->check_for_updates_interval_seconds);
  std::error_code error;
  std::optional<std::filesystem::file_time_type> written =
      std::filesystem::last_write_time(sources.state_file, error);
  if (error) written.reset();
  std::this_thread::sleep_for(first_check_delay(
      interval, written, std::filesystem::file_time_type::clock::now(), sources.force));
  for (;;) {
    run_update_pass(sources, config::state::current_config()->check_for_updates);
    std::this_thread::sleep_for(
        check_interval(config::state::current_config()->check_for_updates_interval_seconds));
  }
}

}  // namespace

UpdateSources default_update_sources() {
  UpdateSources sources;
  sources.state_file = startup_env::data_dir() / "check_update";
  sources.own_socket = startup_env::runtime_dir() / fmt::format("gui-sock-{}", ::getpid());
  sources.fetch.build_version = std::string(config::version_info());
  sources.force = force_requested();
  // A copy: the checker thread is never joined and may still list the
  // sockets while the process's statics are destroyed at exit.
  sources.list_sockets = [runtime_dir = startup_env::runtime_dir()] {
    return mux_client::discover_gui_sockets(runtime_dir);
  };
  sources.on_newer = hand_banner_to_main_thread;
  return sources;
}

std::chrono::seconds check_interval(std::uint64_t configured_seconds) {
  constexpr std::uint64_t kLeast = 60;
  // 68 years: the sleep's deadline in nanoseconds stays in range.
  constexpr std::uint64_t kMost = std::uint64_t{1} << 31;
  return std::chrono::seconds(
      static_cast<std::int64_t>(std::clamp(configured_seconds, kLeast, kMost)));
}

std::chrono::nanoseconds first_check_delay(
    std::chrono::seconds interval, std::optional<std::filesystem::file_time_type> state_written,
    std::filesystem::file_time_type now, bool force) {
  if (force || !state_written) return kSoon;
  const auto elapsed = *state_written > now ? std::filesystem::file_time_type::duration::zero()
                                            : now - *state_written;
  if (elapsed > interval) return kSoon;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(interval - elapsed);
}

void run_update_pass(const UpdateSources& sources, bool check_for_updates) {
  const auto sockets =
      sources.list_sockets ? sources.list_sockets() : std::vector<std::filesystem::path>{};
  if (!check_for_updates) return;
  auto release = fetch_latest_release(sources.fetch);
  if (!release) return;  // failures are dropped: the next interval tries again
  const bool newer = is_newer(release->tag_name, sources.fetch.build_version);
  if (newer && sources.on_newer) sources.on_newer(*release);
  if (sources.force || newer) {
    logging::info(kUpdateLogTarget, "latest release {} is newer than current build {}",
                  release->tag_name, sources.fetch.build_version);
    const std::string address = changelog_address(release->tag_name);
    if (sources.force || sockets.empty() || sockets.front() == sources.own_socket) {
      desktop_notify::show_persistent_notification_with_url("tondrel-tty Update Available",
                                                            "Click to see what's new", address);
    }
  }
  write_state_file(sources, *release);
}

void start_update_checker() {
  static std::atomic<bool> started{false};
  bool expected = false;
  if (!started.compare_exchange_strong(expected, true)) return;
  try {
    std::thread thread([sources = default_update_sources()]() mutable {
      pthread_setname_np(pthread_self(), "update_checker");
      update_checker_thread(std::move(sources));
    });
    thread.detach();
  } catch (const std::system_error& error) {
    logging::error(kUpdateLogTarget, "failed to spawn update checker thread: {}", error.what());
  }
}

void set_update_banner(const Release& release) {
  if (auto mux = mux::Mux::try_get()) mux->set_banner(update_banner_text(release));
}

std::optional<Release> last_release_for_banner(const std::filesystem::path& state_file,
                                               std::string_view build_version, bool force) {
  const auto text = read_file(state_file);
  if (!text) return std::nullopt;
  auto release = parse_release(*text);
  // The file may have been written by an older build that took any tag.
  if (!release || !is_safe_tag(release->tag_name)) return std::nullopt;
  if (!force && !is_newer(release->tag_name, build_version)) return std::nullopt;
  return *release;
}

void load_last_release_banner() {
  if (!config::state::current_config()->check_for_updates) return;
  if (auto release = last_release_for_banner(startup_env::data_dir() / "check_update",
                                             config::version_info(), force_requested())) {
    set_update_banner(*release);
  }
}

}  // namespace gui::update_check
