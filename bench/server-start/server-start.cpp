// Start-up of the multiplexer server beside tmux's, in the same run: ours
// is `tondrel-tty-mux-server --daemonize -n` until a first Ping on its
// socket is answered, tmux is `tmux -S <sock> -f /dev/null new -d` until
// `tmux -S <sock> ls` answers. Each start gets a fresh runtime directory
// and is killed after it is timed. Goal: ours no slower than tmux.
//
//   build/release/bench/server-start --benchmark_repetitions=5

#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "codec/pdu/pdu.h"
#include "test-support/child-process.h"
#include "test-support/mux-protocol/protocol-client.h"
#include "test-support/temp-dir.h"

namespace {

using Clock = std::chrono::steady_clock;
// Bounds the callers' retry loops and, separately, the wait for a reply within one attempt. An
// attempt begun at 59 s can thus run on to about 119 s.
constexpr auto kLimit = std::chrono::seconds(60);

// Makes one attempt. A failed connect is normal while the server is still coming up and just
// returns false, for the caller to try again. A reply of another type also gives false, without
// further waiting.
bool pong_from(const std::filesystem::path& socket) {
  auto client = test_support::ProtocolClient::connect(socket);
  if (!client) return false;
  const std::uint64_t serial = (*client)->send(codec::Ping{});
  const auto until = Clock::now() + kLimit;
  while (Clock::now() < until && !(*client)->ended()) {
    if (auto reply = (*client)->reply(serial)) return reply->pdu.get_if<codec::Pong>() != nullptr;
    // This pause limits how finely the start-up time is resolved.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

// The daemonized server is not the process that was launched, so its id comes from its pid file.
// Zero and negative values are refused because kill would then address whole groups of processes.
// After the SIGKILL, signal 0 merely asks whether the process still exists, so the function
// returns once it is gone and the next start does not overlap with it.
void kill_by_pid_file(const std::filesystem::path& pid_file) {
  std::ifstream file(pid_file);
  long pid = 0;
  if (!(file >> pid) || pid <= 0) return;
  ::kill(static_cast<pid_t>(pid), SIGKILL);
  while (::kill(static_cast<pid_t>(pid), 0) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void BM_ServerStart_TondrelTtyMuxServer(benchmark::State& state) {
  for (auto _ : state) {
    test_support::TempDir dir;
    const auto run = dir.path() / "run";
    std::filesystem::create_directories(run);
    ::chmod(run.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    ::setenv("HOME", dir.path().c_str(), 1);
    const auto socket = run / "tondrel-tty" / "sock";
    // Directories and environment are ready by now, so the clock covers just the launch and the
    // wait for an answer.
    const auto start = Clock::now();
    if (test_support::run_quiet({TONDREL_MUX_SERVER_PROGRAM, "--daemonize", "-n"}) != 0) {
      state.SkipWithError("the server did not start");
      break;
    }
    bool answered = false;
    while (!answered && Clock::now() - start < kLimit) answered = pong_from(socket);
    const auto elapsed = Clock::now() - start;
    // Comes before the check of `answered`, so that a server that stayed silent is killed too, and
    // after `elapsed` is taken, so that the kill is not timed.
    kill_by_pid_file(run / "tondrel-tty" / "pid");
    if (!answered) {
      state.SkipWithError("no Pong");
      break;
    }
    // UseManualTime reports this value, in seconds, in place of the loop's own time: 0.012 shows
    // as 12 ms.
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
  }
}
BENCHMARK(BM_ServerStart_TondrelTtyMuxServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ServerStart_Tmux(benchmark::State& state) {
  if (!test_support::program_available("tmux")) {
    state.SkipWithError("tmux is not installed");
    return;
  }
  for (auto _ : state) {
    test_support::TempDir dir;
    // A socket of its own keeps this server, and the kill-server below, apart from any tmux the
    // user is running.
    const std::string socket = (dir.path() / "tmux.sock").string();
    const auto start = Clock::now();
    if (test_support::run_quiet({"tmux", "-S", socket, "-f", "/dev/null", "new", "-d"}) != 0) {
      state.SkipWithError("tmux did not start");
      break;
    }
    bool answered = false;
    while (!answered && Clock::now() - start < kLimit) {
      // Each try launches a tmux client, so the measured time includes at least one client start
      // besides the server's.
      answered = test_support::run_quiet({"tmux", "-S", socket, "ls"}) == 0;
    }
    const auto elapsed = Clock::now() - start;
    test_support::run_quiet({"tmux", "-S", socket, "kill-server"});
    if (!answered) {
      state.SkipWithError("tmux ls never answered");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
  }
}
BENCHMARK(BM_ServerStart_Tmux)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
