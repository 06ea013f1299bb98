// The GUI thread's spawn queue: what queuing costs a producer (two short
// lock sections and a one-byte write), alone and with producers on other
// threads, and what one turn costs the GUI thread per task run.

#include <atomic>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "executor/schedule/spawn.h"
#include "executor/task/task.h"
#include "window/common/spawn-queue.h"

namespace {

using window::SpawnQueue;

executor::Task<void> nothing() { co_return; }

void spawn_on(SpawnQueue& queue, bool normal) {
  executor::spawn_task(nothing(), [&queue, normal](executor::Runnable r) {
    queue.enqueue(std::move(r), normal);
  }).detach();
}

// 1,000 tasks queued and then run one per turn, as a burst from a pane.
void BM_QueueThenRunBurst(benchmark::State& state) {
  auto queue = SpawnQueue::create();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) spawn_on(**queue, i % 4 != 0);
    while ((*queue)->run()) {
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_QueueThenRunBurst);

// Producers on `range(0)` threads while this thread runs the queue.
void BM_ProducersWhileTheGuiThreadRuns(benchmark::State& state) {
  const int producers = static_cast<int>(state.range(0));
  constexpr int kPerProducer = 2000;
  auto queue = SpawnQueue::create();
  for (auto _ : state) {
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
      threads.emplace_back([&] {
        for (int i = 0; i < kPerProducer; ++i) spawn_on(**queue, true);
        ++done;
      });
    }
    while (done.load() < producers || (*queue)->run()) (*queue)->run();
    for (std::thread& t : threads) t.join();
    while ((*queue)->run()) {
    }
  }
  state.SetItemsProcessed(state.iterations() * producers * kPerProducer);
}
BENCHMARK(BM_ProducersWhileTheGuiThreadRuns)->Arg(1)->Arg(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
