// Cost of scanning pane output with the built-in implicit-link rules: a
// typical row, a row full of links, a 64 KiB logical line, and a rule that
// hits the engine's limits.

#include <benchmark/benchmark.h>

#include <string>

#include "config/schema/default-hyperlink-rules.h"
#include "surface/hyperlink-rules/cell-links.h"
#include "surface/hyperlink-rules/rule.h"

namespace {

using surface::Rule;

void run(benchmark::State& state, const std::string& text, const std::vector<Rule>& rules) {
  for (auto _ : state) {
    auto links = Rule::find_links(text, rules);
    benchmark::DoNotOptimize(links);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_PlainRow(benchmark::State& state) {
  const std::string text =
      "drwxr-xr-x  2 user user  4096 Mar  3 10:12 build-output-directory-with-a-long-name  ";
  run(state, text, config::default_hyperlink_rules());
}
BENCHMARK(BM_PlainRow);

void BM_RowWithLinks(benchmark::State& state) {
  const std::string text =
      "see https://example.com/a?b=c (https://example.org/x) and mail ops@example.com, "
      "docs https://en.wikipedia.org/wiki/Foo_(bar).";
  run(state, text, config::default_hyperlink_rules());
}
BENCHMARK(BM_RowWithLinks);

std::string long_logical_line() {
  std::string text;
  for (int i = 0; text.size() < 64 * 1024; ++i) {
    text += "entry " + std::to_string(i) + " https://example.com/e/" + std::to_string(i) +
            " plain words between the links ";
  }
  return text;
}

void BM_LongLogicalLine(benchmark::State& state) {
  run(state, long_logical_line(), config::default_hyperlink_rules());
}
BENCHMARK(BM_LongLogicalLine)->Unit(benchmark::kMillisecond);

// The same line with one built-in rule at a time.
void BM_LongLogicalLineOneRule(benchmark::State& state) {
  auto rules = config::default_hyperlink_rules();
  std::vector<Rule> one{rules.at(static_cast<std::size_t>(state.range(0)))};
  run(state, long_logical_line(), one);
}
BENCHMARK(BM_LongLogicalLineOneRule)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_CatastrophicRule(benchmark::State& state) {
  std::vector<Rule> rules;
  rules.push_back(*Rule::create("(a+)+$", "$0"));
  run(state, std::string(5000, 'a') + "b", rules);
}
BENCHMARK(BM_CatastrophicRule)->Unit(benchmark::kMillisecond);

void BM_PlaceOnCells(benchmark::State& state) {
  const std::string text = "漢字 see https://example.com/a?b=c and ops@example.com.";
  const auto rules = config::default_hyperlink_rules();
  for (auto _ : state) {
    auto graphemes = surface::map_graphemes_to_cells(text, 200, [](std::size_t) { return 1; });
    auto links = surface::links_per_cell(graphemes, Rule::find_links(text, rules));
    benchmark::DoNotOptimize(links);
  }
}
BENCHMARK(BM_PlaceOnCells);

}  // namespace
