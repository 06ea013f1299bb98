#pragma once

// The update check: a thread named "update_checker", started with the
// first window, asks the endpoint for the latest release once per interval
// (spaced across runs by the state file's modification time). A newer
// release sets the banner of new panes on the main thread, and one GUI
// instance shows a notification. Start-up sets the banner from the state
// file before the first pane exists.
//
//   start_update_checker();        // each time a window is made; once per process
//   load_last_release_banner();    // while the Mux is set up

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "gui/update-check/fetch-release.h"
#include "gui/update-check/release.h"

namespace gui::update_check {

// What one pass needs besides the configuration; tests give their own.
struct UpdateSources {
  std::filesystem::path state_file;  // "check_update" in the data directory
  std::filesystem::path own_socket;  // this GUI's "gui-sock-<pid>"
  FetchOptions fetch;
  bool force = false;  // CORVANE_ALWAYS_SHOW_UPDATE_UI is set
  // The running GUIs' sockets in the order of discover_gui_sockets.
  std::function<std::vector<std::filesystem::path>()> list_sockets;
  // Runs for a newer release; by default hands set_update_banner to the
  // main thread.
  std::function<void(const Release&)> on_newer;
};

// The program's own: the data and runtime directories, the build version.
UpdateSources default_update_sources();

// The configured interval, at least 60 seconds and at most 2^31.
std::chrono::seconds check_interval(std::uint64_t configured_seconds);

// The wait before the first check: what is left of the interval since the
// state file was written, else 10 seconds (no file, an older one, force).
std::chrono::nanoseconds first_check_delay(
    std::chrono::seconds interval, std::optional<std::filesystem::file_time_type> state_written,
    std::filesystem::file_time_type now, bool force);

// One pass of the checker with `check_for_updates` as configured now.
void run_update_pass(const UpdateSources& sources, bool check_for_updates);

// Starts the checker thread on the first call; later calls return at once.
void start_update_checker();

// Builds the banner of the release and stores it in the Mux (main thread).
void set_update_banner(const Release& release);

// The banner from the state file, when updates are checked and the stored
// release is newer (or force is set).
void load_last_release_banner();
// The same for a given state file, build version and force flag; the
// release whose banner is to be set, if any.
std::optional<Release> last_release_for_banner(const std::filesystem::path& state_file,
                                               std::string_view build_version, bool force);

}  // namespace gui::update_check
