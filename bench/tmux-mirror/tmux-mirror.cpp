// A tmux pane mirrored through `tmux -CC` beside a plain `tmux attach`
// client, in the same run: `cat` of a large file in a tmux pane, timed from
// the command to the moment its last line shows. The mirrored pane shows it
// in its terminal; the plain client, read from a pseudo-terminal, writes it.
//
//   tmux-mirror [megabytes=50]
//
// Output, one line each:
//   plain  <MB/s>
//   mirror <MB/s>
//   ratio  <mirror as a percentage of plain>
//
// The plain client only counts bytes, and tmux sends it redraws rather than
// every byte; for the mirror tmux writes every byte as escaped %output text,
// which is most of the run's time (the tmux server's own formatting).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "bench/common/printable-lines.h"
#include "executor/event-loop/event-loop.h"
#include "executor/schedule/spawn.h"
#include "logging/log.h"
#include "mux/domain/local-domain.h"
#include "mux/local/local-pane.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "mux/tmux/tmux-domain.h"
#include "pty/native/native-pty-system.h"

namespace {

using Clock = std::chrono::steady_clock;

const mux::TerminalSize kSize{24, 80, 0, 0, 96};

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Printable lines of up to 79 characters without spaces, then `last`.
void write_input(const std::filesystem::path& path, std::size_t bytes, const std::string& last) {
  std::ofstream out(path, std::ios::binary);
  bench::write_printable_lines(out, bytes, {.max_length = 79, .first = '!', .count = 94});
  out << last << "\n";
}

class Tmux {
 public:
  explicit Tmux(std::filesystem::path dir) : dir_(std::move(dir)) {
    std::ofstream(dir_ / "tmux.conf") << "set -g default-command 'sh'\n"
                                         "set -g status off\n";
  }
  ~Tmux() { (void)run("kill-server"); }
  std::string prefix() const {
    return "cd '" + dir_.string() + "' && TMUX_TMPDIR='" + dir_.string() + "' tmux -f '" +
           (dir_ / "tmux.conf").string() + "' ";
  }
  std::string run(const std::string& args) const {
    std::string out;
    if (FILE* pipe = ::popen((prefix() + args + " 2>&1").c_str(), "r")) {
      char buffer[4096];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
      ::pclose(pipe);
    }
    return out;
  }

 private:
  std::filesystem::path dir_;
};

// A plain client on a pseudo-terminal, read until `marker` passes by.
std::optional<double> plain_rate(const Tmux& tmux, const std::filesystem::path& file,
                                 const std::string& marker) {
  auto pair = pty::local_pty_system()->openpty({24, 80, 0, 0});
  if (!pair) return std::nullopt;
  auto command = pty::CommandBuilder::from_argv({"sh", "-c", tmux.prefix() + "attach -t p"});
  auto child = pair->slave->spawn_command(std::move(command));
  if (!child) return std::nullopt;
  pair->slave.reset();
  auto reader = pair->master->try_clone_reader();
  if (!reader) return std::nullopt;
  std::vector<char> buffer(1 << 20);
  std::string tail;
  // Attached once tmux lists the client.
  for (int i = 0; i < 500 && tmux.run("list-clients -t p").empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::atomic<bool> seen{false};
  Clock::time_point start;
  std::thread drain([&] {
    for (;;) {
      auto n = (*reader)->read(buffer);
      if (!n || *n == 0) return;
      tail.append(buffer.data(), *n);
      if (tail.find(marker) != std::string::npos) {
        seen = true;
        return;
      }
      if (tail.size() > marker.size()) tail.erase(0, tail.size() - marker.size());
    }
  });
  start = Clock::now();
  (void)tmux.run("send-keys -t p 'cat " + file.string() + "' Enter");
  drain.join();
  const double elapsed = seconds_since(start);
  (void)(*child)->kill();
  (void)(*child)->wait();
  if (!seen) return std::nullopt;
  return static_cast<double>(std::filesystem::file_size(file)) / 1e6 / elapsed;
}

bool shows(const mux::LocalPane& pane, const std::string& text) {
  return pane.with_terminal([&](term::Terminal& t) {
    for (const std::string& row : t.visible_text()) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  });
}

// The same through a local pane running tmux -CC and the mirrored pane.
std::optional<double> mirror_rate(const Tmux& tmux, executor::EventLoop& loop,
                                  mux::LocalDomain& domain, const std::filesystem::path& file,
                                  const std::string& marker) {
  std::shared_ptr<mux::LocalPane> host;
  {
    auto builder = mux::Mux::get()->new_empty_window();
    auto spawned = executor::spawn(domain.spawn(kSize, pty::CommandBuilder::from_argv({"sh"}),
                                                std::nullopt, builder.window_id));
    loop.run_until([&] { return spawned.is_finished(); });
    auto tab = spawned.take();
    if (!tab) return std::nullopt;
    host = std::dynamic_pointer_cast<mux::LocalPane>((*tab)->get_active_pane());
  }
  if (!host || !host->write_input(tmux.prefix() + "-CC attach -t m\r")) return std::nullopt;
  auto deadline = Clock::now() + std::chrono::seconds(30);
  std::shared_ptr<mux::TmuxDomainState> state;
  std::shared_ptr<mux::LocalPane> mirror;
  auto attached = [&] {
    if (Clock::now() > deadline) return true;
    state = host->tmux_domain();
    if (!state || !state->attach_done()) return false;
    auto local = state->local_pane_of(0);
    if (!local) return false;
    mirror = std::dynamic_pointer_cast<mux::LocalPane>(mux::Mux::get()->get_pane(*local));
    return mirror != nullptr;
  };
  while (!attached()) loop.turn(std::chrono::milliseconds(5));
  if (!mirror) return std::nullopt;
  const auto start = Clock::now();
  (void)tmux.run("send-keys -t m 'cat " + file.string() + "' Enter");
  deadline = start + std::chrono::seconds(600);
  while (Clock::now() < deadline && !shows(*mirror, marker) &&
         state->attach_state() != mux::TmuxAttachState::Exit) {
    loop.turn(std::chrono::milliseconds(5));
  }
  const double elapsed = seconds_since(start);
  if (!shows(*mirror, marker)) {
    for (const auto& row :
         host->with_terminal([](term::Terminal& t) { return t.visible_text(); })) {
      std::fprintf(stderr, "host: %s\n", row.c_str());
    }
    return std::nullopt;
  }
  (void)host->key_down(input_types::KeyCode::Char(U'q'), input_types::Modifiers::NONE);
  return static_cast<double>(std::filesystem::file_size(file)) / 1e6 / elapsed;
}

// Warnings tell why a run failed (control mode ended early, for one).
class StderrLogger final : public logging::Logger {
 public:
  bool enabled(logging::Level level, std::string_view) const override {
    return level <= logging::Level::Warn;
  }
  void log(const logging::Record& record) override {
    if (!enabled(record.level, record.target)) return;
    std::fprintf(stderr, "%.*s: %.*s\n", int(record.target.size()), record.target.data(),
                 int(std::min<std::size_t>(record.message.size(), 300)), record.message.data());
  }
  void flush() override {}
};

}  // namespace

int main(int argc, char** argv) {
  const std::size_t megabytes = argc > 1 ? std::stoul(argv[1]) : 50;
  if (std::system("tmux -V >/dev/null 2>&1") != 0) {
    std::puts("tmux unavailable");
    return 0;
  }
  char pattern[] = "/tmp/tondrel-tmux-mirror-XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  const std::filesystem::path dir = pattern;
  const std::string marker = fmt::format("the-last-line-{}", ::getpid());
  const auto file = dir / "input.txt";
  write_input(file, megabytes * 1000 * 1000, marker);

  logging::set_logger(std::make_unique<StderrLogger>());
  logging::set_max_level(logging::Level::Warn);
  auto loop = std::move(*executor::EventLoop::create());
  loop->install_as_schedulers();
  auto domain = std::make_shared<mux::LocalDomain>("local");
  auto mux = std::make_shared<mux::Mux>(domain);
  mux::Mux::set_mux(mux);
  {
    Tmux tmux(dir);
    (void)tmux.run("new-session -d -s m -x 80 -y 24");
    (void)tmux.run("new-session -d -s p -x 80 -y 24");
    std::fputs("plain client...\n", stderr);
    auto plain = plain_rate(tmux, file, marker);
    std::fputs("mirrored pane...\n", stderr);
    auto mirror = mirror_rate(tmux, *loop, *domain, file, marker);
    std::printf("plain  %s\n", plain ? fmt::format("{:.1f}", *plain).c_str() : "failed");
    std::printf("mirror %s\n", mirror ? fmt::format("{:.1f}", *mirror).c_str() : "failed");
    if (plain && mirror) std::printf("ratio  %.0f%%\n", 100.0 * *mirror / *plain);
  }
  for (const auto& pane : mux->iter_panes()) mux->remove_pane(pane->pane_id());
  while (loop->run_one()) {
  }
  std::filesystem::remove_all(dir);
  mux::Mux::shutdown();
  return 0;
}
