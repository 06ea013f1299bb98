// The first use of the built-in colour schemes: reading all 1002 scheme
// texts into the map of names and aliases. Goal: under 50 ms and under 8 MB.
// The counters give the heap the finished map holds (map_MB) and the most
// heap in use while it was built (peak_MB), both above what was in use
// before.
//
// BM_FirstUse is the process's real first call (the embedded index is read
// too) and runs once; BM_Build repeats the build itself.

#include <benchmark/benchmark.h>

#include "config/appearance/color-schemes.h"
#include "heap-tracker.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

void BM_FirstUse(benchmark::State& state) {
  for (auto _ : state) {
    const std::size_t before = heap_bytes_in_use();
    reset_heap_peak();
    const config::ColorSchemeMap& map = config::color_schemes();
    benchmark::DoNotOptimize(&map);
    state.counters["map_MB"] = static_cast<double>(heap_bytes_in_use() - before) / kMiB;
    state.counters["peak_MB"] = static_cast<double>(heap_peak_bytes() - before) / kMiB;
    state.counters["keys"] = static_cast<double>(map.size());
  }
}
// Registered first: it must be the first use in the process.
BENCHMARK(BM_FirstUse)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Build(benchmark::State& state) {
  double map_bytes = 0;
  double peak_bytes = 0;
  for (auto _ : state) {
    const std::size_t before = heap_bytes_in_use();
    reset_heap_peak();
    auto map = std::make_unique<config::ColorSchemeMap>(config::build_builtin_color_schemes());
    benchmark::DoNotOptimize(map.get());
    map_bytes = static_cast<double>(heap_bytes_in_use() - before);
    peak_bytes = static_cast<double>(heap_peak_bytes() - before);
    state.PauseTiming();
    map.reset();
    state.ResumeTiming();
  }
  state.counters["map_MB"] = map_bytes / kMiB;
  state.counters["peak_MB"] = peak_bytes / kMiB;
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

}  // namespace
