// Resolving and reordering one terminal line of mixed-direction text.

#include <string>

#include <benchmark/benchmark.h>

#include "bidi/context.h"

namespace {

// 200 columns: English words, Hebrew and Arabic words, digits, punctuation
// and brackets, repeated to fill the line.
std::u32string mixed_line(std::size_t columns) {
  const std::u32string pattern =
      U"ls -l (\u05E7\u05D5\u05D1\u05E5 \u05D7\u05D3\u05E9) 1,024 bytes; "
      U"\u0627\u0644\u0645\u0644\u0641 [v2.3] \u0661\u0662\u0663 -> done. ";
  std::u32string line;
  while (line.size() < columns) line += pattern;
  line.resize(columns);
  return line;
}

void BM_ResolveAndReorderMixedLine(benchmark::State& state) {
  const std::u32string line = mixed_line(static_cast<std::size_t>(state.range(0)));
  bidi::BidiContext context;
  for (auto _ : state) {
    context.resolve_paragraph(line, bidi::ParagraphDirectionHint::AutoLeftToRight);
    auto runs = context.reordered_runs({0, line.size()});
    benchmark::DoNotOptimize(runs);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ResolveAndReorderMixedLine)->Arg(200);

void BM_ResolveMixedLine(benchmark::State& state) {
  const std::u32string line = mixed_line(static_cast<std::size_t>(state.range(0)));
  bidi::BidiContext context;
  for (auto _ : state) {
    context.resolve_paragraph(line, bidi::ParagraphDirectionHint::AutoLeftToRight);
    benchmark::DoNotOptimize(context.levels().data());
  }
}
BENCHMARK(BM_ResolveMixedLine)->Arg(200);

void BM_ReorderMixedLine(benchmark::State& state) {
  const std::u32string line = mixed_line(static_cast<std::size_t>(state.range(0)));
  bidi::BidiContext context;
  context.resolve_paragraph(line, bidi::ParagraphDirectionHint::AutoLeftToRight);
  for (auto _ : state) {
    auto runs = context.reordered_runs({0, line.size()});
    benchmark::DoNotOptimize(runs);
  }
}
BENCHMARK(BM_ReorderMixedLine)->Arg(200);

// Many first-strong isolates that are never closed: each one looks for its
// direction up to the end of the text and for a continuation over all later
// level runs, both of which must stay linear.
void BM_ResolveUnclosedIsolates(benchmark::State& state) {
  std::u32string line;
  while (line.size() < static_cast<std::size_t>(state.range(0))) line += U"a\u2068";
  bidi::BidiContext context;
  for (auto _ : state) {
    context.resolve_paragraph(line, bidi::ParagraphDirectionHint::LeftToRight);
    benchmark::DoNotOptimize(context.levels().data());
  }
}
BENCHMARK(BM_ResolveUnclosedIsolates)->Arg(200)->Arg(10000);

}  // namespace
