// A remote pane's output reaching this client: `cat` of a large file in a
// pane of the real server program, until the file's last line is in the
// client pane's cache, read by a loop that asks for the screen's rows each
// frame (60 per second) as a window would. Beside it, in the same run, tmux
// with a client attached on a pseudo-terminal, read until the same line
// shows in that client's output.
//
//   client-throughput [megabytes=200]
//
// Output, one line each:
//   load   <1-minute load average before> -> <after>
//   client <MB/s>
//   tmux   <MB/s>           (or "tmux unavailable")

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench/common/printable-lines.h"
#include "executor/event-loop/event-loop.h"
#include "executor/schedule/spawn.h"
#include "lua-support/main-thread.h"
#include "mux-client/domain/client-domain.h"
#include "mux-client/pane/client-pane.h"
#include "mux/domain/local-domain.h"
#include "mux/tab/tab.h"
#include "test-support/child-process.h"
#include "test-support/private-runtime.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes just the first field of /proc/loadavg. If the file can't be read the string stays empty
// and the load line shows a blank.
std::string load_average() {
  std::ifstream in("/proc/loadavg");
  std::string one;
  in >> one;
  return one;
}

// Lines of up to 120 printable characters, the last one `marker`.
void write_input(const std::filesystem::path& path, std::size_t bytes, const std::string& marker) {
  // The marker follows the requested bytes, so the file is slightly larger than asked for. The
  // rates therefore use its real size on disk.
  std::ofstream out(path, std::ios::binary);
  bench::write_printable_lines(out, bytes);
  out << marker << "\n";
}

// Drives one task to its end on the calling thread: a detached wrapper stores the task's result in
// `out` while the loop is pumped. An empty optional means two minutes passed, and an error inside
// it means the task itself failed, so callers test both.
template <class T>
std::optional<errors::Result<T>> run(executor::EventLoop& loop, executor::Task<errors::Result<T>> task) {
  std::optional<errors::Result<T>> out;
  // The task and slot are passed as parameters, not captures. Parameters live in the coroutine's
  // frame, while captures would vanish with the temporary lambda at the end of this statement.
  executor::spawn_into_main_thread(
      [](executor::Task<errors::Result<T>> t, std::optional<errors::Result<T>>* slot) -> executor::Task<void> {
        slot->emplace(co_await std::move(t));
      }(std::move(task), &out))
      .detach();
  (void)loop.run_until([&] { return out.has_value(); }, std::chrono::minutes(2));
  return out;
}

// Gives megabytes per second, or nothing when attaching or spawning fails or the marker isn't seen
// within 600 seconds.
std::optional<double> client_drain(executor::EventLoop& loop, mux::Mux& mux,
                                   const std::filesystem::path& socket, const std::filesystem::path& file,
                                   const std::string& marker) {
  config::UnixDomain unix;
  unix.name = "bench";
  unix.socket_path = socket;
  unix.no_serve_automatically = true;
  auto domain = mux_client::ClientDomain::make_new(unix);
  mux.add_domain(domain);
  auto attached = run(loop, domain->attach(std::nullopt));
  if (!attached || !*attached) {
    std::printf("client: attach failed: %s\n", attached ? attached->error().to_string().c_str() : "time-out");
    return std::nullopt;
  }
  const mux::TerminalSize size{24, 80, 800, 480, 96};
  auto builder = mux.new_empty_window();
  // Attaching is already done, but the spawn round trip and the shell's start are counted.
  const auto start = Clock::now();
  // The trailing sleep keeps the pane's process alive after cat ends, so the last line can still
  // be read from the pane.
  auto tab = run(loop, domain->spawn(size,
                                     pty::CommandBuilder::from_argv(
                                         {"sh", "-c", "cat '" + file.string() + "'; exec sleep 600"}),
                                     std::nullopt, builder.window_id));
  if (!tab || !*tab) {
    std::printf("client: spawn failed: %s\n", tab ? tab->error().to_string().c_str() : "time-out");
    return std::nullopt;
  }
  auto pane = std::dynamic_pointer_cast<mux_client::ClientPane>((**tab)->get_active_pane());
  bool found = false;
  auto next_frame = Clock::now();
  while (!found && seconds_since(start) < 600) {
    loop.turn(std::chrono::milliseconds(2));
    if (Clock::now() < next_frame) continue;
    // Deadlines advance by a fixed step from the previous one, not from now, so late frames are
    // caught up. If the frame due at 0 ms ends at 40 ms, those due at 16.7 and 33.3 ms run without
    // waiting, and the next waits for 50 ms.
    next_frame += std::chrono::microseconds(16'667);
    // Asked for again each frame, because the top of the screen moves as output scrolls.
    const auto dims = pane->get_dimensions();
    (void)pane->get_changed_since({dims.physical_top, dims.physical_top + 24}, 0);
    auto [first, lines] = pane->get_lines({dims.physical_top, dims.physical_top + 24});
    for (const auto& line : lines) {
      // The marker has a line to itself and is far shorter than 80 columns, so it sits whole at
      // the start of a row.
      if (line.as_str().view().starts_with(marker)) found = true;
    }
  }
  // Taken before detaching, so teardown isn't timed.
  const double elapsed = seconds_since(start);
  domain->perform_detach();
  if (!found) return std::nullopt;
  // A megabyte is 1,000,000 bytes here: 200 MB in 4 seconds gives 50.
  return static_cast<double>(std::filesystem::file_size(file)) / 1e6 / elapsed;
}

std::optional<double> tmux_drain(const std::filesystem::path& file, const std::string& marker) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) return std::nullopt;
  // A socket name of its own keeps this server apart from the user's tmux, so kill-server ends
  // nothing else.
  const std::string socket = "tondrel-client-bench-" + std::to_string(::getpid());
  const std::string tmux = "tmux -L " + socket + " -f /dev/null ";
  // The pane blocks on the channel `go` before running cat, so no output is produced until a
  // client is attached and the clock runs.
  const std::string session = tmux + "new-session -d -x 80 -y 24 \"" + tmux +
                              "wait-for go; cat '" + file.string() + "'; exec sleep 600\"";
  if (std::system(session.c_str()) != 0) return std::nullopt;
  test_support::PtyChildOptions options;
  options.argv = {"tmux", "-L", socket, "-f", "/dev/null", "attach"};
  options.set_env = {{"TERM", "xterm-256color"}};
  // tmux refuses to attach from inside another session while TMUX is set.
  options.unset_env = {"TMUX"};
  auto client = test_support::PtyChild::start(options);
  if (!client) {
    std::system((tmux + "kill-server >/dev/null 2>&1").c_str());
    return std::nullopt;
  }
  // Attached before the clock starts.
  (void)(*client)->read_until("\033[", std::chrono::seconds(20));
  const int master = (*client)->master();
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  const auto start = Clock::now();
  std::system((tmux + "wait-for -S go").c_str());
  std::string window;
  std::vector<char> buffer(1 << 16);
  bool found = false;
  while (!found && seconds_since(start) < 600) {
    // The 100 ms limit lets the loop check its 600-second bound even when no output comes.
    pollfd readable{master, POLLIN, 0};
    if (::poll(&readable, 1, 100) <= 0) continue;
    const ssize_t got = ::read(master, buffer.data(), buffer.size());
    if (got <= 0) continue;
    window.append(buffer.data(), static_cast<std::size_t>(got));
    found = window.find(marker) != std::string::npos;
    // Keeps a tail as long as the marker, so one split across two reads is still found. With an
    // 18-byte marker, 10 bytes ending one read stay in the tail and join the 8 that open the next.
    // It also bounds memory.
    if (window.size() > marker.size()) window.erase(0, window.size() - marker.size());
  }
  const double elapsed = seconds_since(start);
  std::system((tmux + "kill-server >/dev/null 2>&1").c_str());
  if (!found) return std::nullopt;
  return static_cast<double>(std::filesystem::file_size(file)) / 1e6 / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
  test_support::PrivateRuntime dirs;
  // Before any thread: the server, the client and tmux all see these.
  for (const auto& [name, value] : dirs.env()) ::setenv(name.c_str(), value.c_str(), 1);
  const std::string marker = "END-OF-INPUT-" + std::to_string(::getpid());
  const auto file = dirs.root() / "input.txt";
  write_input(file, megabytes * 1000 * 1000, marker);
  std::printf("load   %s", load_average().c_str());

  test_support::RunOptions server;
  server.argv = {TONDREL_MUX_SERVER_PROGRAM, "--daemonize", "-n"};
  auto daemonized = test_support::run_child(server);
  const auto socket = dirs.runtime() / "sock";
  // Waits up to 30 seconds, 600 steps of 50 ms, for the server's socket to appear.
  for (int i = 0; i < 600 && !std::filesystem::exists(socket); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!daemonized || daemonized->exit_status != 0 || !std::filesystem::exists(socket)) {
    std::printf("\nthe server did not start\n");
    return 1;
  }

  // The loop must be installed as scheduler before client_drain, whose tasks are spawned onto the
  // main thread and finish only while this loop is pumped.
  auto loop = executor::EventLoop::create();
  if (!loop) return 1;
  (*loop)->install_as_schedulers();
  lua_support::mark_lua_main_thread();
  auto mux = std::make_shared<mux::Mux>(std::make_shared<mux::LocalDomain>("local"));
  mux::Mux::set_mux(mux);

  // The two measurements run one after the other, so they don't compete for the machine.
  const auto client = client_drain(**loop, *mux, socket, file, marker);
  const auto tmux = tmux_drain(file, marker);
  std::printf(" -> %s\n", load_average().c_str());
  if (client) {
    std::printf("client %.1f MB/s\n", *client);
  } else {
    std::printf("client: the last line never reached the cache\n");
  }
  if (tmux) {
    std::printf("tmux   %.1f MB/s\n", *tmux);
  } else {
    std::printf("tmux unavailable\n");
  }

  // The daemonized server outlives the command that started it, so it is ended through its pid
  // file.
  if (auto pid = test_support::read_pid_file(dirs.runtime() / "pid")) ::kill(*pid, SIGKILL);
  mux::Mux::shutdown();
  // Only the client's result decides the exit status; a run without tmux still succeeds.
  return client ? 0 : 1;
}
