#include "test-support/weston-server.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "test-support/listening-socket.h"

namespace test_support {

namespace {

// Starts weston in the background and says "ready" once its socket exists,
// so that the background process's first line is the signal to connect.
constexpr const char* kLauncher = R"(dir=$1; socket=$2; shift 2
weston "$@" > "$dir/weston.log" 2>&1 &
pid=$!
while [ ! -S "$dir/$socket" ]; do
  kill -0 "$pid" 2>/dev/null || exit 1
  sleep 0.02
done
echo ready
wait "$pid")";

// Ready is the compositor listening, not its socket file, which is there
// from bind().
bool listening(const std::filesystem::path& path, pid_t compositor) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (unix_socket_listening(path)) return true;
    if (::kill(compositor, 0) != 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace

std::string WestonServer::log() const {
  std::ifstream in(runtime_dir_->path() / "weston.log");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<WestonServer> WestonServer::start(const WestonOptions& options) {
  if (!available()) return std::nullopt;
  const bool on_x11 = !options.x11_display.empty();
  // The X11 back end draws with pixman; GL is for the headless one.
  const std::vector<std::string> renderers =
      on_x11 ? std::vector<std::string>{"--use-pixman"}
             : std::vector<std::string>{"--use-gl", "--use-pixman"};
  for (const std::string& renderer : renderers) {
    auto dir = std::make_unique<TempDir>();
    if (dir->path().empty()) return std::nullopt;
    ::chmod(dir->path().c_str(), 0700);
    std::string socket = fmt::format("tondrel-wl-test-{}", ::getpid());
    // The desktop shell without its panel and its fade from black, which
    // its helper client brings up a while after the compositor starts: a
    // panel shown late covered the top of a window already placed there.
    const std::string config =
        dir->file("weston.ini", "[shell]\npanel-position=none\nstartup-animation=none\n");
    auto process = BackgroundProcess::start(
        {"sh", "-c", kLauncher, "weston-launcher", dir->path().string(), socket,
         on_x11 ? "--backend=x11-backend.so" : "--backend=headless-backend.so", renderer,
         "--config=" + config, "--idle-time=0",
         "--socket=" + socket, fmt::format("--width={}", options.width),
         fmt::format("--height={}", options.height), fmt::format("--scale={}", options.scale),
         "--shell=" + options.shell},
        std::chrono::seconds(20),
        {{"XDG_RUNTIME_DIR", dir->path().string()},
         {"LIBGL_ALWAYS_SOFTWARE", "1"},
         {"DISPLAY", options.x11_display}});
    if (process && listening(dir->path() / socket, process->pid())) {
      return WestonServer(std::move(dir), std::move(socket), std::move(*process));
    }
  }
  return std::nullopt;
}

}  // namespace test_support
