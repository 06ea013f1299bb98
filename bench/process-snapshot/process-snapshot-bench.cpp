// Process snapshots from /proc with 1,000 extra processes running: the whole
// tree under this process (every stat file read once, then two links and the
// command line of each of the 1,000 children), and the cheap per-pid query.
// The benchmark starts the processes itself and reaps them at the end.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include <benchmark/benchmark.h>

#include "process-info/local-process-info.h"

extern char** environ;

namespace process_info {
namespace {

constexpr int kProcesses = 1000;

// kProcesses sleeping children of this process, for the benchmark's run.
class SleepingChildren {
 public:
  SleepingChildren() {
    char program[] = "/bin/sleep";
    char seconds[] = "600";
    char* argv[] = {program, seconds, nullptr};
    for (int i = 0; i < kProcesses; ++i) {
      pid_t pid = -1;
      if (::posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) break;
      pids_.push_back(pid);
    }
  }
  ~SleepingChildren() {
    for (pid_t pid : pids_) ::kill(pid, SIGKILL);
    for (pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
  }
  std::size_t size() const { return pids_.size(); }
  pid_t first() const { return pids_.front(); }

 private:
  std::vector<pid_t> pids_;
};

void BM_SnapshotOfATreeOf1000(benchmark::State& state) {
  SleepingChildren children;
  if (children.size() != kProcesses) {
    state.SkipWithError("could not start the processes");
    return;
  }
  for (auto _ : state) {
    auto tree = LocalProcessInfo::with_root_pid(static_cast<std::uint32_t>(::getpid()));
    if (!tree || tree->children.size() < kProcesses) {
      state.SkipWithError("snapshot missed processes");
      break;
    }
    benchmark::DoNotOptimize(tree);
  }
}
BENCHMARK(BM_SnapshotOfATreeOf1000)->Unit(benchmark::kMillisecond);

// One leaf among 1,000 others: still every stat file of the system.
void BM_SnapshotOfOneAmong1000(benchmark::State& state) {
  SleepingChildren children;
  if (children.size() != kProcesses) {
    state.SkipWithError("could not start the processes");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(LocalProcessInfo::with_root_pid(children.first()));
  }
}
BENCHMARK(BM_SnapshotOfOneAmong1000)->Unit(benchmark::kMillisecond);

void BM_ExecutablePath(benchmark::State& state) {
  const auto pid = static_cast<std::uint32_t>(::getpid());
  for (auto _ : state) benchmark::DoNotOptimize(LocalProcessInfo::executable_path(pid));
}
BENCHMARK(BM_ExecutablePath);

}  // namespace
}  // namespace process_info
