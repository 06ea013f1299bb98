/*
 * Runs a headless sway in a temporary directory that serves as its home and runtime directory, and
 * drives it with swaymsg and wtype. `start` writes the configuration, launches sway through a
 * shell script that prints the Wayland socket's name, then polls over IPC until the output has the
 * requested width. When the tests run as root, sway and swaymsg run as an unprivileged user
 * instead. Failures come back as results, with sway's log attached where startup fails.
 */
#include "test-support/sway-server.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace test_support {

namespace {

using namespace std::chrono_literals;

// The user wlroots is run as when the tests run as root.
constexpr const char* kUserId = "65534";

// Starts the compositor in the background and prints the name of its
// Wayland socket once that and its IPC socket exist.
constexpr const char* kSwayLauncher = R"(dir=$1; shift
"$@" > "$dir/sway.log" 2>&1 &
pid=$!
while :; do
  for socket in "$dir"/wayland-*; do
    case $socket in *.lock) continue ;; esac
    if [ -S "$socket" ] && ls "$dir"/sway-ipc.*.sock > /dev/null 2>&1; then
      echo "${socket##*/}"
      break 2
    fi
  done
  kill -0 "$pid" 2>/dev/null || exit 1
  sleep 0.02
done
wait "$pid")";

bool as_root() { return ::geteuid() == 0; }

// The argv prefix that runs a program as the compositor's user.
std::vector<std::string> as_compositor_user() {
  // An empty prefix leaves the command to run as the current user.
  if (!as_root()) return {};
  return {"setpriv", fmt::format("--reuid={}", kUserId), fmt::format("--regid={}", kUserId),
          "--clear-groups"};
}

}  // namespace

// Keeps the order of the wanted list, so `start` names the first missing program. setpriv counts
// only for root, the one case where the prefix uses it.
std::vector<std::string> SwayServer::missing_programs(const std::vector<std::string>& extra) {
  std::vector<std::string> wanted{"sway", "swaymsg"};
  if (as_root()) wanted.push_back("setpriv");
  wanted.insert(wanted.end(), extra.begin(), extra.end());
  std::vector<std::string> missing;
  for (const std::string& program : wanted) {
    if (!program_available(program)) missing.push_back(program);
  }
  return missing;
}

errors::Result<std::unique_ptr<SwayServer>> SwayServer::start(const SwayOptions& options) {
  if (auto missing = missing_programs(); !missing.empty()) {
    return errors::failf("{} is not installed", missing.front());
  }
  auto dir = std::make_unique<TempDir>();
  if (dir->path().empty()) return errors::fail("no directory for the compositor");
  // A scale below 1 is raised to 1, so 0 gives "scale 1".
  const std::string config = dir->file(
      "sway.config",
      fmt::format("output HEADLESS-1 resolution {}x{} scale {}\n"
                  "default_border none\n"
                  "default_floating_border none\n"
                  "xwayland disable\n{}",
                  options.width, options.height, std::max(options.scale, 1),
                  options.floating ? "for_window [app_id=\".*\"] floating enable\n" : ""));
  ::chmod(dir->path().c_str(), 0700);
  // sway creates its sockets in this directory after the switch of user, so that user must own it;
  // with mode 0700 no other ordinary user could write there.
  if (as_root() && ::chown(dir->path().c_str(), 65534, 65534) != 0) {
    return errors::failf("handing {} to the compositor's user: {}", dir->path().string(),
                         std::strerror(errno));
  }
  // After `sh -c script`, the next word becomes `$0` and the directory `$1`; the script shifts
  // that away and runs all the remaining words as the compositor's command.
  std::vector<std::string> argv{"sh", "-c", kSwayLauncher, "sway-launcher", dir->path().string()};
  for (std::string& word : as_compositor_user()) argv.push_back(std::move(word));
  // `env -i` keeps the test's own display and session variables from sway, which could otherwise
  // change the backend it picks. It follows the setpriv prefix, so the cleared environment belongs
  // to the switched user.
  for (std::string word : std::vector<std::string>{"env", "-i", "PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + dir->path().string(),
        "XDG_RUNTIME_DIR=" + dir->path().string(), "WLR_BACKENDS=headless",
        "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman", "sway", "-c", config}) {
    argv.push_back(std::move(word));
  }
  auto process = BackgroundProcess::start(argv, 20s);
  if (!process) {
    // Read here, while `dir` still exists: no server object owns the directory yet, and it goes
    // when this function returns.
    std::ifstream in(dir->path() / "sway.log");
    std::stringstream log;
    log << in.rdbuf();
    return errors::failf("sway did not open its sockets; it logged:\n{}", log.str());
  }
  // Copied out first, because the process is moved into the server in the same call and argument
  // order is not fixed.
  std::string socket = process->first_line();
  std::unique_ptr<SwayServer> sway(new SwayServer(std::move(dir), std::move(socket),
                                                  std::move(*process)));
  // Up once its IPC answers with the output at the size asked for.
  const std::string size = fmt::format("\"width\": {}", options.width);
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  // The sockets can exist before the output is configured, so a failed or early answer is retried
  // every 20 ms for up to 20 s. At least one query is made before the deadline is checked.
  while (true) {
    auto outputs = sway->swaymsg({"-t", "get_outputs"});
    if (outputs && outputs->find(size) != std::string::npos) break;
    if (std::chrono::steady_clock::now() > deadline) {
      return errors::failf("sway has no output of the size asked for: {}; it logged:\n{}",
                           outputs ? *outputs : outputs.error().to_string(), sway->log());
    }
    std::this_thread::sleep_for(20ms);
  }
  return sway;
}

SwayServer::~SwayServer() = default;

EnvOverrides SwayServer::client_env() const {
  return {{"XDG_RUNTIME_DIR", runtime_dir().string()},
          {"WAYLAND_DISPLAY", socket_path()},
          {"DISPLAY", ""}};
}

std::string SwayServer::log() const {
  std::ifstream in(runtime_dir() / "sway.log");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

errors::Result<std::string> SwayServer::swaymsg(const std::vector<std::string>& args) const {
  std::string ipc;
  // The socket's name holds numbers that differ from run to run, so it is looked up by its prefix
  // on each call.
  for (const auto& entry : std::filesystem::directory_iterator(runtime_dir())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("sway-ipc.")) ipc = entry.path().string();
  }
  if (ipc.empty()) return errors::fail("sway has no IPC socket");
  RunOptions run;
  run.argv = as_compositor_user();
  run.argv.push_back("swaymsg");
  run.argv.insert(run.argv.end(), args.begin(), args.end());
  run.env = {{"XDG_RUNTIME_DIR", runtime_dir().string()}, {"SWAYSOCK", ipc}};
  run.error = ErrorStream::Pipe;
  run.quiet_timeout = 20s;
  auto done = run_child(run);
  if (!done) return errors::fail("swaymsg did not finish");
  // The error carries both output streams, so a reason is kept whichever one swaymsg wrote it to.
  if (done->exit_status != 0) {
    return errors::failf("swaymsg {} failed ({}): {}{}", fmt::join(args, " "), done->exit_status,
                         done->out, done->err);
  }
  return done->out;
}

// Gives the seat a keyboard for as long as the returned child runs, since the virtual device goes
// with wtype's connection. The caller must keep the result; dropping it ends the child.
errors::Result<std::unique_ptr<BackgroundChild>> SwayServer::hold_keyboard() const {
  if (!program_available("wtype")) return errors::fail("wtype is not installed");
  // It would type its letter after an hour; it is stopped long before.
  BackgroundChildOptions options;
  // The sleep is in milliseconds: 3600000 / 1000 = 3600 s, one hour.
  options.argv = {"wtype", "-s", "3600000", "z"};
  options.env = client_env();
  auto held = BackgroundChild::start(options);
  if (!held) return std::unexpected(std::move(held.error()));
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (true) {
    auto inputs = swaymsg({"-t", "get_inputs"});
    // Returns only once sway lists the keyboard, since a started process may not have connected
    // yet. On the timeout below, `held` is destroyed and wtype with it.
    if (inputs && inputs->find("\"type\": \"keyboard\"") != std::string::npos) return held;
    if (std::chrono::steady_clock::now() > deadline) {
      return errors::failf("sway never listed wtype's keyboard: {}",
                           inputs ? *inputs : inputs.error().to_string());
    }
    std::this_thread::sleep_for(20ms);
  }
}

errors::Result<void> SwayServer::refocus() const {
  // One argument with two commands: leaving workspace 1 takes the focus from its window, and
  // coming back gives it again. It expects the window under test on workspace 1.
  auto moved = swaymsg({"workspace 2; workspace 1"});
  if (!moved) return std::unexpected(std::move(moved.error()));
  return {};
}

// Unlike `swaymsg`, this runs wtype as the test's own user, without the prefix; root can still
// enter the 0700 directory. The arguments are wtype's own, passed on unchanged.
errors::Result<void> SwayServer::type(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{"wtype"};
  argv.insert(argv.end(), args.begin(), args.end());
  RunOptions run;
  run.argv = argv;
  run.env = client_env();
  run.error = ErrorStream::Pipe;
  run.quiet_timeout = 20s;
  auto done = run_child(run);
  // A child that gave no result has no error text, so the message then ends after "failed: ".
  if (!done || done->exit_status != 0) {
    return errors::failf("wtype {} failed: {}", fmt::join(args, " "), done ? done->err : "");
  }
  return {};
}

}  // namespace test_support
