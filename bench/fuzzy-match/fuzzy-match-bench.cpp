// The character selector's filter over all of its entries (emoji with skin
// tones and shortcodes, every Unicode name, every nerd-font name): the time
// one typed three-letter query takes to give the rows in display order, on
// the shared pool of matching threads. The goal is one frame, 16 ms.
// Also the command palette's filter over its built-in list.
//
//   build/release/bench-build/fuzzy-match/fuzzy-match --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include "gui/char-select/char-select-entry.h"
#include "gui/command-palette/palette-list.h"
#include "gui/command-palette/palette-commands.h"

namespace {

using gui::char_select::CharSelectGroup;

void BM_CharSelectThreeLetters(benchmark::State& state, const char* query) {
  static const std::vector<gui::recent_entries::RecentEmoji> none;
  static const auto entries = gui::char_select::build_char_entries(none);
  std::size_t rows = 0;
  for (auto _ : state) {
    auto found = gui::char_select::filter_char_entries(entries, query, CharSelectGroup::SmileysAndEmotion);
    rows = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["entries"] = static_cast<double>(entries.size());
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(BM_CharSelectThreeLetters, smi, "smi")->Unit(benchmark::kMillisecond)->UseRealTime();
// Hexadecimal digits: also the code-point text of every entry.
BENCHMARK_CAPTURE(BM_CharSelectThreeLetters, hex_1f6, "1f6")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CharSelectBuildEntries(benchmark::State& state) {
  static const std::vector<gui::recent_entries::RecentEmoji> none;
  for (auto _ : state) {
    auto entries = gui::char_select::build_char_entries(none);
    benchmark::DoNotOptimize(entries.data());
  }
}
BENCHMARK(BM_CharSelectBuildEntries)->Unit(benchmark::kMillisecond);

void BM_PaletteFilter(benchmark::State& state) {
  const auto commands = gui::command_palette::palette_commands(config::Config{});
  for (auto _ : state) {
    auto rows = gui::command_palette::filter_palette_commands(commands, "spl");
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["commands"] = static_cast<double>(commands.size());
}
BENCHMARK(BM_PaletteFilter)->Unit(benchmark::kMicrosecond);

}  // namespace
