// A cold load of the configuration a person gets without a file of their
// own: a fresh Lua context, the built-in script applying the Tondrel layer
// to the defaults, and the conversion into a Config. Goal: under 20 ms.
//
// FirstLoadInProcess runs first and once: it also pays for what the first
// context of a process sets up. DefaultConfigLoad is every later load, as a
// reload after an edit is.

#include <benchmark/benchmark.h>

#include "config/load/config-loader.h"
#include "test-support/config/config-home.h"

namespace {

void load_default(benchmark::State& state) {
  test_support::ConfigHome home;  // no script: the built-in one applies
  const config::load::LoadInputs inputs = home.inputs();
  for (auto _ : state) {
    config::load::LoadedConfig loaded = config::load::load_config(inputs);
    if (!loaded.config || loaded.file_name) {
      state.SkipWithError("the built-in configuration did not load");
      break;
    }
    benchmark::DoNotOptimize(loaded);
  }
}

void BM_FirstLoadInProcess(benchmark::State& state) { load_default(state); }
BENCHMARK(BM_FirstLoadInProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DefaultConfigLoad(benchmark::State& state) { load_default(state); }
BENCHMARK(BM_DefaultConfigLoad)->Unit(benchmark::kMillisecond);

}  // namespace
