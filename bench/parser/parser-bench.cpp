// Throughput of the action parser on typical pane output, with a sink that
// only counts and with the collecting sink a terminal would use.

#include <string>

#include <benchmark/benchmark.h>

#include "escape-parser/parser/collecting-actor.h"
#include "escape-parser/parser/parser.h"

namespace {

using namespace escape_parser;

std::string repeated(std::string_view line, std::size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += line;
  return out;
}

const std::string& ascii_text() {
  static const std::string text =
      repeated("The quick brown fox jumps over the lazy dog; 0123456789.\r\n", 1 << 20);
  return text;
}

const std::string& sgr_text() {
  static const std::string text = repeated(
      "\x1b[0m\x1b[01;34mdirectory\x1b[0m  \x1b[38;2;10;200;30mfile.txt\x1b[0m \x1b[1;4;31mX\x1b[m\r\n",
      1 << 20);
  return text;
}

const std::string& utf8_text() {
  static const std::string text =
      repeated("Gr\xC3\xBC\xC3\x9F" "e, \xE4\xB8\x96\xE7\x95\x8C! \xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD"
               "\xCE\xB9\xCE\xBA\xCE\xAC \xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82 \xF0\x9F\x98\x80\r\n",
               1 << 20);
  return text;
}

// The terminal's path: the parser's own callback per action, counted.
void run_counting(benchmark::State& state, const std::string& input) {
  Parser parser;
  std::size_t count = 0;
  for (auto _ : state) {
    parser.parse(input, [&count](Action action) { count += action.as_print() ? 1 : 2; });
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

// Collected into a list, printed runs merged into PrintString.
void run_collecting(benchmark::State& state, const std::string& input) {
  Parser parser;
  for (auto _ : state) {
    CollectingActor collector;
    parser.parse(input, collector);
    benchmark::DoNotOptimize(collector.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

// The same through a callback that pushes each action, as callers that
// pass CollectingActor::push do.
void run_collecting_callback(benchmark::State& state, const std::string& input) {
  Parser parser;
  for (auto _ : state) {
    CollectingActor collector;
    parser.parse(input, [&collector](Action action) { collector.push(std::move(action)); });
    benchmark::DoNotOptimize(collector.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_AsciiCounting(benchmark::State& s) { run_counting(s, ascii_text()); }
void BM_AsciiCollecting(benchmark::State& s) { run_collecting(s, ascii_text()); }
void BM_AsciiCollectingCallback(benchmark::State& s) { run_collecting_callback(s, ascii_text()); }
void BM_SgrCounting(benchmark::State& s) { run_counting(s, sgr_text()); }
void BM_SgrCollecting(benchmark::State& s) { run_collecting(s, sgr_text()); }
void BM_Utf8Counting(benchmark::State& s) { run_counting(s, utf8_text()); }
void BM_Utf8Collecting(benchmark::State& s) { run_collecting(s, utf8_text()); }

BENCHMARK(BM_AsciiCounting);
BENCHMARK(BM_AsciiCollecting);
BENCHMARK(BM_AsciiCollectingCallback);
BENCHMARK(BM_SgrCounting);
BENCHMARK(BM_SgrCollecting);
BENCHMARK(BM_Utf8Counting);
BENCHMARK(BM_Utf8Collecting);

}  // namespace
