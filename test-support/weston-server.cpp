#include "test-support/weston-server.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <vector>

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

}  // namespace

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
    auto process = BackgroundProcess::start(
        {"sh", "-c", kLauncher, "weston-launcher", dir->path().string(), socket,
         on_x11 ? "--backend=x11-backend.so" : "--backend=headless-backend.so", renderer, "--no-config", "--idle-time=0",
         "--socket=" + socket, fmt::format("--width={}", options.width),
         fmt::format("--height={}", options.height), fmt::format("--scale={}", options.scale),
         "--shell=" + options.shell},
        std::chrono::seconds(20),
        {{"XDG_RUNTIME_DIR", dir->path().string()},
         {"LIBGL_ALWAYS_SOFTWARE", "1"},
         {"DISPLAY", options.x11_display}});
    if (process) return WestonServer(std::move(dir), std::move(socket), std::move(*process));
  }
  return std::nullopt;
}

}  // namespace test_support
