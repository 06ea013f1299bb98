// Discovery of running GUIs and the hand-off of a start request.

#include "mux-client/discovery/gui-discovery.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "logging/log.h"
#include "mux-client/client/client-errors.h"
#include "mux-client/log-targets.h"
#include "startup-env/environment.h"

namespace mux_client {

namespace {

using Clock = std::chrono::system_clock;

// 0 when connected, else the errno of the failure.
int try_connect(const std::filesystem::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof address.sun_path) {
    ::close(fd);
    return ENAMETOOLONG;
  }
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  const int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  const int error = rc == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

// The window of the first leaf, left before right, that holds `pane`.
std::optional<mux::WindowId> window_of_pane(const mux::PaneNode& node, mux::PaneId pane) {
  if (const auto* leaf = node.as_leaf()) {
    if (leaf->pane_id == pane) return leaf->window_id;
    return std::nullopt;
  }
  if (const auto* split = node.as_split()) {
    if (auto found = window_of_pane(*split->left, pane)) return found;
    return window_of_pane(*split->right, pane);
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::filesystem::path> discover_gui_sockets(const std::filesystem::path& runtime_dir) {
  struct Entry {
    std::filesystem::path path;
    std::chrono::nanoseconds age;
  };
  std::vector<Entry> entries;
  std::error_code ec;
  std::filesystem::directory_iterator listing(runtime_dir, ec);
  if (ec) return {};
  for (const auto& entry : listing) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 9 || !name.starts_with("gui-sock-")) continue;
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0) continue;
    const auto modified = Clock::time_point(std::chrono::seconds(info.st_mtim.tv_sec) +
                                            std::chrono::nanoseconds(info.st_mtim.tv_nsec));
    auto age = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - modified);
    if (age < std::chrono::nanoseconds::zero()) age = std::chrono::milliseconds(300);
    const int error = try_connect(entry.path());
    if (error != 0) {
      // Only a socket that refuses is a GUI that has gone; anything else
      // (a plain file, a busy socket) stays where it is.
      if (S_ISSOCK(info.st_mode) && error == ECONNREFUSED && age > std::chrono::seconds(1)) {
        std::filesystem::remove(entry.path(), ec);
        continue;
      }
      if (!S_ISSOCK(info.st_mode) || error != ECONNREFUSED) {
        if (age > std::chrono::seconds(1)) continue;
      }
    }
    entries.push_back({entry.path(), age});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.age > b.age; });
  std::vector<std::filesystem::path> paths;
  for (auto& entry : entries) paths.push_back(std::move(entry.path));
  logging::trace(kDiscoveryLogTarget, "discovered {} gui sockets", paths.size());
  return paths;
}

bool socket_refuses(const std::filesystem::path& socket) {
  const int error = try_connect(socket);
  return error == ECONNREFUSED || error == ENOENT;
}

bool offer_found_other_gui(const errors::Error& error) {
  return error.root_message() == kDifferentExecutable || error.root_message() == kDifferentConfig;
}

executor::Task<errors::Result<codec::SpawnResponse>> client_start_gui_task(
    Client client, mux::ConnectionUI ui, GuiStartRequest request) {
  auto checking = check_server_version(client, ui);
  auto version = co_await std::move(checking);
  if (!version) co_return std::unexpected(std::move(version.error()));
  std::filesystem::path own;
  if (request.own_executable) {
    own = *request.own_executable;
  } else {
    std::error_code ec;
    own = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
      co_return std::unexpected(
          errors::Error(ec.message()).add_context("resolve executable path"));
    }
  }
  if (version->executable_path != own) co_return errors::fail(std::string(kDifferentExecutable));
  const std::optional<std::string> config_env = startup_env::env_get("TONDREL_TTY_CONFIG_FILE");
  const std::optional<std::filesystem::path> own_config =
      config_env ? std::optional<std::filesystem::path>(*config_env) : std::nullopt;
  if (version->config_file_path != own_config) co_return errors::fail(std::string(kDifferentConfig));

  std::optional<mux::WindowId> target;
  if (request.new_tab || request.config->prefer_to_spawn_tabs) {
    std::optional<mux::PaneId> pane;
    if (const std::optional<std::string> env = startup_env::env_get("TONDREL_TTY_PANE")) {
      if (auto parsed = parse_pane_id(*env)) pane = *parsed;
    } else {
      auto resolved = co_await client.resolve_pane_id(std::nullopt);
      if (resolved) pane = *resolved;
    }
    if (pane) {
      auto panes = co_await client.list_panes();
      if (!panes) co_return std::unexpected(std::move(panes.error()));
      for (const auto& tree : panes->tabs) {
        if (!target) target = window_of_pane(tree, *pane);
      }
    }
  }
  codec::SpawnV2 spawn;
  spawn.domain = request.domain;
  spawn.window_id = target;
  spawn.command = std::move(request.command);
  const auto rows = request.config->initial_rows;
  const auto cols = request.config->initial_cols;
  spawn.size = mux::TerminalSize{rows, cols, static_cast<std::size_t>(cols) * 8,
                                 static_cast<std::size_t>(rows) * 16, 0};
  spawn.workspace = request.workspace.value_or(request.config->default_workspace.value_or("default"));
  auto spawning = client.spawn_v2(std::move(spawn));
  co_return co_await std::move(spawning);
}

}  // namespace mux_client
