// Lookup by field name in large objects (logarithmic), copying, dropping deep
// trees (constant stack), and converting a typical record-shaped object.

#include <benchmark/benchmark.h>

#include "dynamic-value/convert.h"
#include "dynamic-value/value.h"

namespace dynamic_value {
namespace {

// Inserts two entries per step, one under a string key and one under an integer key, so 8 asks for
// 16 entries and a lookup by name works among keys of both types.
Object config_like_object(std::int64_t entries) {
  Object object;
  for (std::int64_t i = 0; i < entries; ++i) {
    object.insert(Value("option_" + std::to_string(i)), Value(i));
    object.insert(Value(i), Value("integer key"));
  }
  return object;
}

void BM_GetByStr(benchmark::State& state) {
  const Object object = config_like_object(state.range(0));
  // A key that exists, from the middle of the numbering: "option_4" for a range of 8. It is built
  // outside the timed loop.
  const std::string name = "option_" + std::to_string(state.range(0) / 2);
  for (auto _ : state) benchmark::DoNotOptimize(object.get_by_str(name));
}
BENCHMARK(BM_GetByStr)->Range(8, 8 << 10);

void BM_CloneObject(benchmark::State& state) {
  const Value value(config_like_object(state.range(0)));
  // The copy is a temporary that dies within the iteration, so its destruction is timed along with
  // the cloning.
  for (auto _ : state) benchmark::DoNotOptimize(value.clone());
}
BENCHMARK(BM_CloneObject)->Range(8, 4 << 10);

void BM_DropDeepList(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Value v;
    // Each step moves the previous value into a new one-element array, so 1024 steps give 1024
    // nested arrays without copying any.
    for (std::int64_t i = 0; i < state.range(0); ++i) {
      Array a;
      a.inner.push_back(std::move(v));
      v = Value(std::move(a));
    }
    state.ResumeTiming();
    // Overwriting v destroys the whole nest while the clock runs. A destructor that recursed would
    // need a stack frame or more per level, at up to 1,048,576 levels.
    v = Value();
  }
}
BENCHMARK(BM_DropDeepList)->Range(1 << 10, 1 << 20);

void BM_MapFromObject(benchmark::State& state) {
  Object object;
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    object.insert(Value("NAME_" + std::to_string(i)), Value("value"));
  }
  const Value value(std::move(object));
  for (auto _ : state) {
    benchmark::DoNotOptimize(from_dynamic<std::map<std::string, std::string>>(value));
  }
}
BENCHMARK(BM_MapFromObject)->Range(8, 1 << 10);

}  // namespace
}  // namespace dynamic_value
