// Throughput of the tmux control-mode reader on the two kinds of traffic that
// dominate a session: pane output notifications and large command replies.

#include <string>

#include <benchmark/benchmark.h>

#include "escape-parser/tmux-cc/stream-reader.h"
#include "escape-parser/tmux-cc/window-layout.h"

namespace {

using escape_parser::tmux_cc::Parser;

// %output lines like a busy shell produces: text, escapes and octal bytes.
std::string output_transcript(std::size_t lines) {
  std::string out;
  for (std::size_t i = 0; i < lines; ++i) {
    out += "%output %1 \\033[32mbuild\\033[0m step " + std::to_string(i) +
           " of the project compiled without warnings \\342\\234\\223\\015\\012\r\n";
  }
  return out;
}

// One reply of many plain lines, as capture-pane or list-* commands give.
std::string reply_transcript(std::size_t lines) {
  std::string out = "%begin 1700000000 42 1\r\n";
  for (std::size_t i = 0; i < lines; ++i) {
    out += "line " + std::to_string(i) + " of a captured pane with ordinary text in it\r\n";
  }
  return out + "%end 1700000000 42 1\r\n";
}

void run(benchmark::State& state, const std::string& transcript) {
  for (auto _ : state) {
    Parser parser;
    auto events = parser.advance_bytes(transcript);
    benchmark::DoNotOptimize(events.has_value());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * transcript.size()));
}

void BM_OutputLines(benchmark::State& state) { run(state, output_transcript(10'000)); }
BENCHMARK(BM_OutputLines);

void BM_ReplyBlock(benchmark::State& state) { run(state, reply_transcript(10'000)); }
BENCHMARK(BM_ReplyBlock);

void BM_WindowLayout(benchmark::State& state) {
  const std::string layout =
      "238x61,0,0{119x61,0,0[119x30,0,0,1,119x30,0,31{59x30,0,31,2,59x30,60,31,3}],"
      "118x61,120,0[118x20,120,0,4,118x20,120,21,5,118x19,120,42,6]}";
  for (auto _ : state) {
    auto entries = escape_parser::tmux_cc::parse_window_layout(layout);
    benchmark::DoNotOptimize(entries.has_value());
  }
}
BENCHMARK(BM_WindowLayout);

}  // namespace
