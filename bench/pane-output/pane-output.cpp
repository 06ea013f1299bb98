// The road of a pane's output at full speed: `cat` of a large file in a
// headless pane (pseudo-terminal, reader thread, parser thread, terminal),
// beside the raw drain rate of the same `cat` through a pseudo-terminal read
// by a loop that only counts bytes, and beside tmux running the same `cat`
// in a detached session of the same size. Also the memory of idle panes.
//
//   pane-output [megabytes=200] [idle-panes=20]
//   pane-output --file <path>
//
// Output, one line each:
//   raw  <MB/s>
//   pane <MB/s> <batches>
//   tmux <MB/s>            (or "tmux unavailable")
//   idle <KiB per pane>
//
// With --file, the pane alone drains the given file (printable ASCII and line
// feeds, so that the terminal's count of printed bytes tells when it has all
// of it) and the output is the pane line only; another program timing its
// own run of the same file takes this figure beside it.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "bench/common/printable-lines.h"
#include "errors/error.h"
#include "executor/event-loop/event-loop.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "pty/native/native-pty-system.h"
#include "test-support/mux/pty-pane.h"

namespace {

using Clock = std::chrono::steady_clock;

const mux::TerminalSize kSize{24, 80, 800, 480, 96};

class BenchDomain : public mux::Domain {
 public:
  mux::DomainId domain_id() const override { return id_; }
  std::string domain_name() const override { return "local"; }

 private:
  mux::DomainId id_ = mux::alloc_domain_id();
};

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The scrolling input (the pseudo-terminal turns each line feed into a
// carriage return and a line feed); returns its printable bytes.
std::size_t write_input(const std::filesystem::path& path, std::size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  return bench::write_printable_lines(out, bytes);
}

double raw_drain(const std::filesystem::path& file, std::size_t bytes) {
  auto pair = pty::local_pty_system()->openpty({24, 80, 800, 480});
  if (!pair) return 0;
  auto start = Clock::now();
  auto child = pair->slave->spawn_command(pty::CommandBuilder::from_argv({"cat", file.string()}));
  if (!child) return 0;
  pair->slave.reset();
  auto reader = pair->master->try_clone_reader();
  if (!reader) return 0;
  std::vector<char> buffer(1024 * 1024);
  std::size_t total = 0;
  for (;;) {
    auto n = (*reader)->read(buffer);
    if (!n || *n == 0) break;
    total += *n;
  }
  double elapsed = seconds_since(start);
  (void)(*child)->wait();
  (void)bytes;
  return static_cast<double>(total) / 1e6 / elapsed;
}

struct PaneResult {
  double mb_per_second = 0;
  std::size_t batches = 0;
  std::size_t printed = 0;  // printable bytes the terminal applied
};

PaneResult pane_drain(mux::Mux& mux, executor::EventLoop& loop, const std::filesystem::path& file,
                      std::size_t expected_printable) {
  auto start = Clock::now();
  // Held after cat's end: a pane that closed with its program would drop the
  // output still on its way to the terminal, and the time would end early.
  auto pane = test_support::PtyPane::spawn({.argv = {"cat", file.string()},
                                            .size = kSize,
                                            .exit_behavior = config::ExitBehavior::Hold,
                                            .keep_batches = false});
  if (!pane) return {};
  {
    auto builder = mux.new_empty_window();
    auto tab = std::make_shared<mux::Tab>(kSize);
    tab->assign_pane(*pane);
    if (!mux.add_tab_and_active_pane(tab) || !mux.add_tab_to_window(tab, builder.window_id)) {
      return {};
    }
  }
  // The clock stops when the terminal has applied the whole file's text.
  (void)loop.run_until([&] { return (*pane)->printed_bytes() >= expected_printable; },
                       std::chrono::minutes(10));
  double elapsed = seconds_since(start);
  const std::size_t printed = (*pane)->printed_bytes();
  const std::size_t line_feeds = std::filesystem::file_size(file) - expected_printable;
  PaneResult result{static_cast<double>(printed + line_feeds) / 1e6 / elapsed,
                    (*pane)->batch_count(), printed};
  (*pane)->kill();
  mux.remove_pane((*pane)->pane_id());
  return result;
}

// The printable bytes of a file given with --file, or why it cannot be
// drained.
errors::Result<std::size_t> count_printable(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return errors::fail(fmt::format("cannot read {}", file.string()));
  std::vector<char> buffer(1 << 20);
  std::size_t printable = 0;
  std::size_t offset = 0;
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    const auto n = static_cast<std::size_t>(in.gcount());
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned char c = static_cast<unsigned char>(buffer[i]);
      if (c == '\n') continue;
      if (c < 0x20 || c > 0x7e) {
        return errors::fail(fmt::format(
            "{} holds byte 0x{:02x} at offset {}; only printable ASCII and line feeds can be timed",
            file.string(), c, offset + i));
      }
      ++printable;
    }
    offset += n;
  }
  if (in.bad()) return errors::fail(fmt::format("cannot read {}", file.string()));
  if (printable == 0) {
    return errors::fail(fmt::format("{} holds no printable text to time", file.string()));
  }
  return printable;
}

std::optional<double> tmux_drain(const std::filesystem::path& file) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) return std::nullopt;
  std::string socket = "tondrel-bench-" + std::to_string(::getpid());
  std::string tmux = "tmux -L " + socket + " -f /dev/null ";
  auto start = Clock::now();
  std::string session = tmux + "new-session -d -x 80 -y 24 'cat " + file.string() + "; " + tmux +
                        "wait-for -S done' && " + tmux + "wait-for done";
  int status = std::system(session.c_str());
  double elapsed = seconds_since(start);
  std::system((tmux + "kill-server >/dev/null 2>&1").c_str());
  if (status != 0) return std::nullopt;
  return static_cast<double>(std::filesystem::file_size(file)) / 1e6 / elapsed;
}

std::size_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

double idle_pane_kib(mux::Mux& mux, executor::EventLoop& loop, int count) {
  std::vector<std::shared_ptr<test_support::PtyPane>> panes;
  for (int i = 0; i < 3; ++i) {  // warm up allocator and thread caches
    auto pane = test_support::PtyPane::spawn({.argv = {"sleep", "60"}, .size = kSize});
    if (pane && mux.add_pane(*pane)) panes.push_back(*pane);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::size_t before = resident_bytes();
  for (int i = 0; i < count; ++i) {
    auto pane = test_support::PtyPane::spawn({.argv = {"sleep", "60"}, .size = kSize});
    if (pane && mux.add_pane(*pane)) panes.push_back(*pane);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::size_t after = resident_bytes();
  for (auto& pane : panes) mux.remove_pane(pane->pane_id());
  while (loop.run_one()) {
  }
  return static_cast<double>(after - before) / 1024.0 / count;
}

// The whole run of --file: the pane line alone.
int drain_given_file(const std::filesystem::path& file) {
  auto printable = count_printable(file);
  if (!printable) {
    std::fprintf(stderr, "pane-output: %s\n", printable.error().to_string().c_str());
    return 2;
  }
  auto loop = executor::EventLoop::create();
  if (!loop) {
    std::fprintf(stderr, "pane-output: %s\n", loop.error().to_string().c_str());
    return 1;
  }
  (*loop)->install_as_schedulers();
  auto mux = std::make_shared<mux::Mux>(std::make_shared<BenchDomain>());
  mux::Mux::set_mux(mux);
  PaneResult pane = pane_drain(*mux, **loop, file, *printable);
  mux::Mux::shutdown();
  if (pane.printed != *printable) {
    std::fprintf(stderr,
                 "pane-output: only %zu of the file's %zu printable bytes reached the terminal\n",
                 pane.printed, *printable);
    return 1;
  }
  std::printf("pane %.1f MB/s %zu batches\n", pane.mb_per_second, pane.batches);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--file") {
    if (argc != 3) {
      std::fprintf(stderr, "usage: pane-output --file <path>\n");
      return 2;
    }
    return drain_given_file(argv[2]);
  }
  std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
  int idle = argc > 2 ? std::atoi(argv[2]) : 20;
  std::size_t bytes = megabytes * 1000 * 1000;

  auto dir = std::filesystem::temp_directory_path() /
             ("tondrel-pane-output-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto file = dir / "input.txt";
  const std::size_t printable = write_input(file, bytes);

  auto loop = executor::EventLoop::create();
  if (!loop) return 1;
  (*loop)->install_as_schedulers();
  auto mux = std::make_shared<mux::Mux>(std::make_shared<BenchDomain>());
  mux::Mux::set_mux(mux);

  double raw = raw_drain(file, bytes);
  std::printf("raw  %.1f MB/s\n", raw);
  PaneResult pane = pane_drain(*mux, **loop, file, printable);
  std::printf("pane %.1f MB/s %zu batches (%.0f%% of raw)\n", pane.mb_per_second, pane.batches,
              raw > 0 ? 100.0 * pane.mb_per_second / raw : 0.0);
  if (pane.printed != printable) {
    std::printf("pane: only %zu of the file's %zu printable bytes reached the terminal\n",
                pane.printed, printable);
    return 1;
  }
  if (auto tmux = tmux_drain(file)) {
    std::printf("tmux %.1f MB/s\n", *tmux);
  } else {
    std::printf("tmux unavailable\n");
  }
  if (idle > 0) std::printf("idle %.0f KiB per pane\n", idle_pane_kib(*mux, **loop, idle));

  mux::Mux::shutdown();
  std::filesystem::remove_all(dir);
  return 0;
}
