// What attached clients cost a pane's output: 100 MB printed in a pane with
// no client of the server attached, and with four, in the same run. Each
// attached client gets every pane's changes pushed; the goal is an attended
// rate of at least 70% of the unattended one.
//
//   build/release/bench/server-push --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "executor/event-loop/event-loop.h"
#include "executor/schedule/spawn.h"
#include "lua-support/main-thread.h"
#include "mux-server-sessions/dispatch/process-async.h"
#include "mux-server-sessions/local/local-listener.h"
#include "mux/domain/local-domain.h"
#include "mux/local/local-pane.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "test-support/mux-protocol/protocol-client.h"

namespace {

// Used both for the length of the printed output and for the reported byte rate, so the two stay
// in step.
constexpr std::size_t kBytes = 100'000'000;
// In capitals, while the printed filler is lower-case letters and digits, so no filler line can be
// taken for the end mark.
constexpr std::string_view kDone = "PUSH-BENCH-DONE";

struct World {
  std::unique_ptr<executor::EventLoop> loop;
  std::shared_ptr<mux::Mux> mux;
  std::shared_ptr<mux::LocalDomain> domain;
  std::unique_ptr<mux_server_sessions::LocalListener> listener;
  std::filesystem::path socket;

  // Built on the first call and shared by every run in the process, whatever its client count. The
  // object is never deleted, because the detached listener thread keeps using a raw pointer into
  // it until the process exits.
  static World& get() {
    static World* world = [] {
      auto* w = new World();
      w->loop = std::move(*executor::EventLoop::create());
      w->loop->install_as_schedulers();
      lua_support::mark_lua_main_thread();
      w->domain = std::make_shared<mux::LocalDomain>("local");
      w->mux = std::make_shared<mux::Mux>(w->domain);
      mux::Mux::set_mux(w->mux);
      // A writable array rather than a pointer to a literal, since mkdtemp replaces the X's in
      // place.
      char pattern[] = "/tmp/server-push-XXXXXX";
      w->socket = std::filesystem::path(::mkdtemp(pattern)) / "sock";
      config::UnixDomain domain;
      domain.socket_path = w->socket;
      w->listener = std::move(*mux_server_sessions::LocalListener::with_domain(domain));
      // The listener gets a thread of its own, which leaves the calling thread free to turn the
      // loop.
      std::thread([l = w->listener.get()] { l->run(); }).detach();
      return w;
    }();
    return *world;
  }

  // Lets asynchronous work be called like a plain function: the task is spawned, and the loop is
  // turned on the calling thread until the handle reports an end. Only then is the result taken.
  template <class T>
  T run(executor::Task<T> task) {
    auto handle = executor::spawn(std::move(task));
    loop->run_until([&] { return handle.is_finished(); });
    return handle.take();
  }

  // Spawns the printing program and turns the loop until it is done.
  bool print_once() {
    // `head` ends the endless `yes` after kBytes, and the mark is echoed after the pipeline is
    // through. The final sleep keeps the program alive, so that it ends by the kill below and not
    // by itself.
    const std::string script = fmt::format(
        "yes abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz | head -c {}; "
        "echo {}; exec sleep 600",
        kBytes, kDone);
    auto spawned = run(mux->spawn_tab_or_window(
        std::nullopt, config::SpawnTabDomain{config::SpawnTabDomain::Kind::DefaultDomain, {}, 0},
        pty::CommandBuilder::from_argv({"sh", "-c", script}), std::nullopt,
        mux::TerminalSize{24, 80, 0, 0, 96}, std::nullopt, "default", std::nullopt));
    if (!spawned) return false;
    auto pane = std::dynamic_pointer_cast<mux::LocalPane>(spawned->pane);
    auto last_check = std::chrono::steady_clock::now();
    bool done = false;
    while (!done) {
      loop->turn(std::chrono::milliseconds(5));
      // The screen is searched at most once every 20 ms, which keeps the search from weighing on
      // the output being measured. The end may therefore be noticed some 20 ms late.
      if (std::chrono::steady_clock::now() - last_check < std::chrono::milliseconds(20)) continue;
      last_check = std::chrono::steady_clock::now();
      done = pane->with_terminal([](term::Terminal& t) {
        for (const auto& row : t.visible_text()) {
          if (row.find(kDone) != std::string::npos) return true;
        }
        return false;
      });
    }
    pane->kill();
    mux->remove_pane(pane->pane_id());
    // Gives work left on the loop by the kill and the removal a chance to run before the next
    // print. These turns fall inside the timed iteration, with and without clients alike.
    for (int i = 0; i < 20; ++i) loop->turn(std::chrono::milliseconds(1));
    return true;
  }
};

// Arg: the number of clients attached while the pane prints.
void BM_PrintWithClientsAttached(benchmark::State& state) {
  World& world = World::get();
  std::vector<std::unique_ptr<test_support::ProtocolClient>> clients;
  for (int i = 0; i < state.range(0); ++i) {
    auto client = test_support::ProtocolClient::connect(world.socket, true, false);
    if (!client) {
      state.SkipWithError(client.error().to_string().c_str());
      return;
    }
    clients.push_back(std::move(*client));
  }
  // A successful connect is not taken as proof of a session, so the loop turns until the server's
  // own count matches. The comparison is exact: sessions left over from an earlier run would keep
  // it false.
  const auto attached = [&] { return mux_server_sessions::live_sessions() == clients.size(); };
  while (!attached()) world.loop->turn(std::chrono::milliseconds(5));
  // Whatever the clients received while attaching is subtracted later, so that only the messages
  // of the timed prints count.
  std::size_t pushes_before = 0;
  for (const auto& c : clients) pushes_before += c->received_count();
  for (auto _ : state) {
    if (!world.print_once()) {
      state.SkipWithError("the pane could not be spawned");
      return;
    }
  }
  std::size_t pushes = 0;
  for (const auto& c : clients) pushes += c->received_count();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
  // An average per client and per print: 1,200 messages over 4 clients and 3 iterations give 100.
  // Without clients the division would be by zero, hence the fixed 0.
  state.counters["pushes_per_client"] =
      clients.empty() ? 0.0
                      : static_cast<double>(pushes - pushes_before) /
                            static_cast<double>(clients.size() * state.iterations());
  // Dropping the clients does not end their sessions at once; the loop has to turn until the count
  // is 0, which the next run's exact comparison relies on.
  clients.clear();
  while (mux_server_sessions::live_sessions() != 0) world.loop->turn(std::chrono::milliseconds(5));
}
// Wall-clock time is used because the printing happens in child processes, whose CPU time is not
// this thread's.
BENCHMARK(BM_PrintWithClientsAttached)
    ->Arg(0)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
