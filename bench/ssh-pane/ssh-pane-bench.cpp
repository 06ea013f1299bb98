// An SSH-domain pane's output rate: `seq 1 1000000` (6.9 MB) run in a pane
// of the SSH domain until its last line shows, beside OpenSSH's client
// (`ssh -tt`) to the same sshd on a local pty in a local pane, which feeds
// the same terminal model through the same output road, in the same run.
// Each iteration opens a new pane on the one session (the SSH domain) or a
// new connection (OpenSSH: its set-up is inside the figure, a few ms); the rate counter is the output's bytes per
// second.
//
//   build/release/bench/ssh-pane --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "executor/event-loop/event-loop.h"
#include "executor/schedule/spawn.h"
#include "mux/domain/local-domain.h"
#include "mux/options/mux-options.h"
#include "mux/registry/mux.h"
#include "mux/ssh/remote-ssh-domain.h"
#include "ssh/session/session.h"
#include "test-support/sshd-server.h"

namespace {

using Clock = std::chrono::steady_clock;

const mux::TerminalSize kSize{24, 80, 0, 0, 0};
// The bytes of "1\n" to "1000000\n"; the pty turns each "\n" into "\r\n".
constexpr double kOutputBytes = 6888896 + 1000000;
const std::string kLastLine = "1000000";

struct World {
  std::unique_ptr<test_support::SshdServer> sshd;
  // Its shell reads none of the start-up files of the machine's accounts.
  std::unique_ptr<test_support::ThrowawayUser> user;
  std::string key;
  std::string known_hosts;
  std::unique_ptr<executor::EventLoop> loop;
  std::shared_ptr<mux::Mux> mux;
  std::shared_ptr<mux::LocalDomain> local;
  std::shared_ptr<mux::RemoteSshDomain> remote;

  static World& get() {
    static World* world = [] {
      auto* w = new World();
      w->sshd = test_support::SshdServer::start();
      w->user = test_support::ThrowawayUser::create();
      if (!w->sshd || !w->user) {
        w->sshd.reset();
        return w;
      }
      w->key = w->sshd->make_client_key("bench");
      // sshd reads the authorized keys as that user.
      std::filesystem::permissions(w->sshd->dir(), std::filesystem::perms(0755));
      std::filesystem::permissions(w->sshd->dir() / "authorized_keys",
                                   std::filesystem::perms(0644));
      w->known_hosts = (w->sshd->dir() / "known_hosts").string();
      std::ofstream(w->known_hosts) << "[127.0.0.1]:" << w->sshd->port() << " "
                                    << w->sshd->host_public_key() << "\n";
      w->loop = std::move(*executor::EventLoop::create());
      w->loop->install_as_schedulers();
      mux::set_options_source([] {
        mux::MuxOptions options;
        options.mux_enable_ssh_agent = false;
        return options;
      });
      w->local = std::make_shared<mux::LocalDomain>("local");
      w->mux = std::make_shared<mux::Mux>(w->local);
      mux::Mux::set_mux(w->mux);
      config::SshDomain record;
      record.name = "SSH:bench";
      record.remote_address = "127.0.0.1:" + std::to_string(w->sshd->port());
      record.username = w->user->name();
      record.ssh_backend = config::SshBackend::LibSsh;
      record.ssh_option = {{"identityfile", w->key}, {"userknownhostsfile", w->known_hosts}};
      w->remote = std::make_shared<mux::RemoteSshDomain>(record);
      w->mux->add_domain(w->remote);
      // The session's connection and authentication stay out of the figures.
      (void)w->run_seq(*w->remote, {"seq", "1", "1000000"});
      return w;
    }();
    return *world;
  }

  std::shared_ptr<mux::Pane> spawn(mux::Domain& domain, std::vector<std::string> argv) {
    auto handle =
        executor::spawn(domain.spawn_pane(kSize, pty::CommandBuilder::from_argv(argv), std::nullopt));
    loop->run_until([&] { return handle.is_finished(); });
    auto pane = handle.take();
    return pane ? *pane : nullptr;
  }

  // Whether a visible row reads the last line.
  static bool shows_last_line(const mux::Pane& pane) {
    const mux::RenderableDimensions d = pane.get_dimensions();
    auto [first, lines] = pane.get_lines(
        {d.physical_top, d.physical_top + static_cast<mux::StableRowIndex>(d.viewport_rows)});
    for (const surface::Line& line : lines) {
      std::string text(line.as_str().view());
      while (!text.empty() && text.back() == ' ') text.pop_back();
      if (text == kLastLine) return true;
    }
    return false;
  }

  // Seconds until the pane shows the last line; negative when it never did.
  double run_seq(mux::Domain& domain, std::vector<std::string> argv) {
    const auto start = Clock::now();
    auto pane = spawn(domain, std::move(argv));
    if (!pane) return -1;
    const bool shown = loop->run_until([&] { return shows_last_line(*pane); },
                                       std::chrono::seconds(120));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    mux->remove_pane(pane->pane_id());
    while (loop->run_one()) {
    }
    return shown ? seconds : -1;
  }
};

void report(benchmark::State& state, double seconds_total, std::int64_t runs) {
  state.counters["MB_per_s"] =
      benchmark::Counter(kOutputBytes * static_cast<double>(runs) / seconds_total / 1e6);
}

void BM_SshDomainPaneSeq(benchmark::State& state) {
  World& world = World::get();
  if (!world.sshd) {
    state.SkipWithError("sshd or the throwaway user (needs root) did not start");
    return;
  }
  double total = 0;
  for (auto _ : state) {
    const double seconds = world.run_seq(*world.remote, {"seq", "1", "1000000"});
    if (seconds < 0) {
      state.SkipWithError("the pane never showed the last line");
      return;
    }
    state.SetIterationTime(seconds);
    total += seconds;
  }
  report(state, total, state.iterations());
}
BENCHMARK(BM_SshDomainPaneSeq)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenSshPaneSeq(benchmark::State& state) {
  World& world = World::get();
  if (!world.sshd) {
    state.SkipWithError("sshd or the throwaway user (needs root) did not start");
    return;
  }
  const std::vector<std::string> argv = {
      "ssh", "-tt", "-F", "/dev/null", "-p", std::to_string(world.sshd->port()),
      "-i", world.key, "-o", "IdentitiesOnly=yes", "-o", "BatchMode=yes",
      "-o", "UserKnownHostsFile=" + world.known_hosts, "-o", "StrictHostKeyChecking=yes",
      "-l", world.user->name(), "127.0.0.1", "seq 1 1000000"};
  double total = 0;
  for (auto _ : state) {
    const double seconds = world.run_seq(*world.local, argv);
    if (seconds < 0) {
      state.SkipWithError("the pane never showed the last line");
      return;
    }
    state.SetIterationTime(seconds);
    total += seconds;
  }
  report(state, total, state.iterations());
}
BENCHMARK(BM_OpenSshPaneSeq)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
