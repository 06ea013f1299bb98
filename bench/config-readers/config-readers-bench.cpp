// Threads reading the current configuration while another thread reloads
// it as fast as it can: reads per second, and a check that no read ever
// sees a Config with another load's generation.
//
// Reload k writes scrollback_lines = 1000 + k and is the k-th successful
// load, so a handle of generation g must hold 1000 + g; "torn" counts reads
// where it does not (it must stay 0), "reloads" how many reloads ran.

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>

#include "config/state/config-state.h"
#include "test-support/config/config-home.h"

namespace {

constexpr std::size_t kBase = 1000;

struct Reloading {
  test_support::ConfigHome home;
  config::state::ConfigState state{home.state_options()};
  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> torn{0};
  std::atomic<std::uint64_t> reloads{0};
  std::thread reloader;

  Reloading() {
    reloader = std::thread([this] {
      for (std::uint64_t k = 1; !stop.load(); ++k) {
        home.write_script("return { automatically_reload_config = false, scrollback_lines = " +
                          std::to_string(kBase + k) + " }\n");
        state.reload();
        reloads.store(k);
      }
    });
  }
  ~Reloading() {
    stop.store(true);
    reloader.join();
  }
};

Reloading* shared = nullptr;

void BM_CurrentConfigDuringReloads(benchmark::State& state) {
  if (state.thread_index() == 0) shared = new Reloading();
  // The loop's start waits for every thread, so `shared` is set by then.
  for (auto _ : state) {
    const config::state::ConfigHandle handle = shared->state.current_config();
    if (handle.generation != 0 && handle->scrollback_lines != kBase + handle.generation) {
      shared->torn.fetch_add(1, std::memory_order_relaxed);
    }
    benchmark::DoNotOptimize(handle);
  }
  state.SetItemsProcessed(state.iterations());
  if (state.thread_index() == 0) {
    state.counters["torn"] = static_cast<double>(shared->torn.load());
    state.counters["reloads"] = static_cast<double>(shared->reloads.load());
    delete shared;
    shared = nullptr;
  }
}
BENCHMARK(BM_CurrentConfigDuringReloads)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace
