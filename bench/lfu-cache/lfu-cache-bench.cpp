// LFU cache lookups, hits and misses, with the heap allocations each makes
// counted through the global operator new (the "allocs" counter should be 0).

#include <cstdint>
#include <memory>

#include <benchmark/benchmark.h>

#include "bench/common/allocation-counter.h"
#include "lfucache/lfu-cache.h"

namespace {

using Cache = lfucache::LfuCache<std::uint64_t, std::uint64_t, lfucache::Fnv1aU64>;

// The capacity reaches the cache through the config field its callback reads. Keys 0 to entries -
// 1 are then put once each, which fills the cache exactly.
std::unique_ptr<Cache> filled_cache(std::uint64_t entries) {
  config::Config config;
  config.line_state_cache_size = entries;
  auto cache = std::make_unique<Cache>("bench.hit.rate", "bench.miss.rate",
                                       [](const config::Config& c) { return c.line_state_cache_size; }, config);
  for (std::uint64_t i = 0; i < entries; ++i) cache->put(i, i);
  return cache;
}

// The step of 7 shares no factor with 256 or 1024, so every key is visited before one repeats:
// with 256 entries, 252 is followed by 259 % 256 = 3. A size divisible by 7 would touch only a
// seventh of the keys.
void BM_LfuHit(benchmark::State& state) {
  const auto entries = static_cast<std::uint64_t>(state.range(0));
  auto cache = filled_cache(entries);
  std::uint64_t key = 0;
  // Read after the fill, so only allocations during the lookups count; kAvgIterations divides them
  // by the iterations.
  const std::size_t before = allocation_count();
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache->get(key));
    key = (key + 7) % entries;
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocation_count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LfuHit)->Arg(256)->Arg(1024);

void BM_LfuMiss(benchmark::State& state) {
  auto cache = filled_cache(1024);
  // Starts at 1048576, far above the stored keys 0 to 1023.
  std::uint64_t key = 1 << 20;
  const std::size_t before = allocation_count();
  for (auto _ : state) benchmark::DoNotOptimize(cache->get(key++));
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocation_count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LfuMiss);

// A full cache: every put evicts one entry (with ageing).
void BM_LfuPutEvicting(benchmark::State& state) {
  auto cache = filled_cache(1024);
  std::uint64_t key = 1 << 20;
  for (auto _ : state) cache->put(key++, 0);
}
BENCHMARK(BM_LfuPutEvicting);

}  // namespace
