// Converting the configuration between the value tree and the record.
// Goals: the large configuration (300 key bindings, 20 key tables, 50
// colour schemes) converts in under 2 ms; a cached dynamic form is handed
// out in under 50 µs.
//
// BM_FromDynamicEmpty is the default configuration; BM_FromDynamicLarge the
// large one; BM_ToDynamicDefault writes the default one back. A title refresh of 20 tabs asks for
// the dynamic form 20 times: BM_ToDynamicTwentyTabs converts each time,
// BM_CachedToDynamicTwentyTabs asks a DynamicFormCache of one generation.

#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "config/schema/config.h"
#include "config/schema/dynamic-form-cache.h"
#include "dynamic-value/value.h"

namespace {

using dynamic_value::Array;
using dynamic_value::ConversionOptions;
using dynamic_value::FieldPolicy;
using dynamic_value::Object;
using dynamic_value::Value;

// Shared by all the conversions from a value tree below, so their times are taken under the same
// field policies.
constexpr ConversionOptions kWarn{FieldPolicy::Warn, FieldPolicy::Warn};
constexpr int kTabs = 20;

// Builds a binding from its number alone, so the input is the same in every run. Number 7 gives
// the key "h", the modifiers "SHIFT|CTRL" (7 % 5 = 2) and the ScrollByPage action (7 % 4 = 3). Key
// and modifiers together repeat after 130 numbers, so 0, 130 and 260 share "a" with CTRL.
Value key_binding(int i) {
  static constexpr const char* kMods[] = {"CTRL", "ALT", "SHIFT|CTRL", "SUPER", "CTRL|ALT"};
  const std::string key(1, static_cast<char>('a' + i % 26));
  Value action;
  switch (i % 4) {
    case 0:
      action = Value("Nop");
      break;
    case 1:
      // The number is odd in this case, so the tab is one of 1, 3, 5, 7 and 9.
      action = Value(Object{{"ActivateTab", i % 10}});
      break;
    case 2:
      action = Value(Object{{"SendString", fmt::format("text {}", i)}});
      break;
    default:
      action = Value(Object{{"ScrollByPage", -1.0}});
      break;
  }
  return Value(Object{{"key", key}, {"mods", kMods[i % 5]}, {"action", std::move(action)}});
}

// Gives a scheme whose colours follow from its seed. Seed 1 has the foreground (7 + 100, 13 + 100,
// 29 + 100), written "#6b7181".
Value palette(int seed) {
  const auto color = [&](int n) {
    // The remainder keeps each component to two hex digits, so the text stays in the form #rrggbb
    // for any seed used here.
    return Value(fmt::format("#{:02x}{:02x}{:02x}", (seed * 7 + n) % 256, (seed * 13 + n) % 256,
                             (seed * 29 + n) % 256));
  };
  Array ansi, brights;
  // The ansi colours take the offsets 0 to 7 and the brights 8 to 15, apart from the named colours
  // at 100 to 105.
  for (int n = 0; n < 8; ++n) {
    ansi.inner.push_back(color(n));
    brights.inner.push_back(color(n + 8));
  }
  return Value(Object{{"foreground", color(100)},
                      {"background", color(101)},
                      {"cursor_bg", color(102)},
                      {"cursor_fg", color(103)},
                      {"selection_bg", color(104)},
                      {"selection_fg", color(105)},
                      {"ansi", std::move(ansi)},
                      {"brights", std::move(brights)}});
}

Value large_configuration() {
  Array keys;
  for (int i = 0; i < 300; ++i) keys.inner.push_back(key_binding(i));
  Object key_tables;
  for (int t = 0; t < 20; ++t) {
    Array table;
    // Table 3 holds the bindings 30 to 39. Ten neighbouring numbers have different keys, so no
    // binding in a table repeats another's key.
    for (int i = 0; i < 10; ++i) table.inner.push_back(key_binding(t * 10 + i));
    key_tables.insert(Value(fmt::format("table-{}", t)), Value(std::move(table)));
  }
  Object schemes;
  // The names run from "Scheme 0" to "Scheme 49"; the color_scheme entry below selects one of
  // them, so keep its number in that range.
  for (int s = 0; s < 50; ++s) schemes.insert(Value(fmt::format("Scheme {}", s)), palette(s));
  return Value(Object{{"font_size", 11.5},
                      {"keys", std::move(keys)},
                      {"key_tables", std::move(key_tables)},
                      {"color_schemes", std::move(schemes)},
                      {"color_scheme", "Scheme 7"},
                      {"scrollback_lines", 100000},
                      {"default_prog", Array{{"zsh", "-l"}}},
                      {"window_padding", Object{{"left", 2}, {"right", 2}}}});
}

void BM_FromDynamicEmpty(benchmark::State& state) {
  const Value empty(Object{});
  for (auto _ : state) {
    auto config = config::Config::from_dynamic(empty, kWarn);
    benchmark::DoNotOptimize(config);
  }
}
BENCHMARK(BM_FromDynamicEmpty)->Unit(benchmark::kMicrosecond);

void BM_FromDynamicLarge(benchmark::State& state) {
  // The tree is built once, outside the loop, and the conversion reads it as a const value, so one
  // tree serves all iterations.
  const Value large = large_configuration();
  for (auto _ : state) {
    auto config = config::Config::from_dynamic(large, kWarn);
    if (!config) state.SkipWithError(config.error().to_string().c_str());
    benchmark::DoNotOptimize(config);
  }
}
BENCHMARK(BM_FromDynamicLarge)->Unit(benchmark::kMicrosecond);

void BM_ToDynamicDefault(benchmark::State& state) {
  const config::Config config;
  for (auto _ : state) {
    Value form = config.to_dynamic();
    benchmark::DoNotOptimize(form);
  }
}
BENCHMARK(BM_ToDynamicDefault)->Unit(benchmark::kMicrosecond);

void BM_ToDynamicTwentyTabs(benchmark::State& state) {
  // The record comes from the large configuration, unlike in BM_ToDynamicDefault, and is converted
  // before timing starts.
  const config::Config config = *config::Config::from_dynamic(large_configuration(), kWarn);
  for (auto _ : state) {
    // One iteration covers all the tabs, so the reported time is for 20 forms and must be divided
    // by 20 to compare it with a goal for one.
    for (int tab = 0; tab < kTabs; ++tab) {
      Value form = config.to_dynamic();
      benchmark::DoNotOptimize(form);
    }
  }
}
BENCHMARK(BM_ToDynamicTwentyTabs)->Unit(benchmark::kMicrosecond);

void BM_CachedToDynamicTwentyTabs(benchmark::State& state) {
  const config::Config config = *config::Config::from_dynamic(large_configuration(), kWarn);
  config::DynamicFormCache cache;
  // Filling the cache here leaves the timed loop with requests for a form that is already there.
  benchmark::DoNotOptimize(cache.get(1, config));  // the generation's one conversion
  for (auto _ : state) {
    for (int tab = 0; tab < kTabs; ++tab) {
      // Generation and record are the same as in the call that filled the cache. Changing the
      // number here would measure something other than repeated requests.
      auto form = cache.get(1, config);
      benchmark::DoNotOptimize(form);
    }
  }
}
BENCHMARK(BM_CachedToDynamicTwentyTabs)->Unit(benchmark::kMicrosecond);

}  // namespace
