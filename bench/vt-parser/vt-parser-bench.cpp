// Throughput of the byte-level state machine on typical pane output.

#include <string>

#include <benchmark/benchmark.h>

#include "escape-parser/vt/vt-parser.h"

namespace {

using namespace escape_parser;

// Counts what arrives, so that nothing is optimised away.
class CountingActor : public VtActor {
 public:
  // Mixes character values, byte values and lengths, so only its dependence on the parser's output
  // matters. It is not reset between iterations, and unsigned overflow just wraps.
  std::size_t count = 0;
  void print(char32_t c) override { count += c; }
  void print_run(std::string_view text) override { count += text.size(); }
  void execute_c0_or_c1(std::uint8_t c) override { count += c; }
  void dcs_hook(std::uint8_t, std::span<const std::int64_t> p, std::span<const std::uint8_t>,
                bool) override {
    count += p.size();
  }
  void dcs_put(std::uint8_t b) override { count += b; }
  void dcs_put_run(std::string_view bytes) override { count += bytes.size(); }
  void dcs_unhook() override { ++count; }
  void esc_dispatch(std::span<const std::int64_t>, std::span<const std::uint8_t>, bool,
                    std::uint8_t b) override {
    count += b;
  }
  void csi_dispatch(std::span<const CsiParam> p, bool, std::uint8_t) override { count += p.size(); }
  void osc_dispatch(std::span<const std::string_view> p) override { count += p.size(); }
  void apc_dispatch(std::string d) override { count += d.size(); }
};

// Appends whole lines, so no character or sequence is cut, and the result may run past the
// requested size: the 58-byte ASCII line gives 1048582 bytes for 1048576. An empty line would loop
// forever unless bytes is 0.
std::string repeated(std::string_view line, std::size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += line;
  return out;
}

// Parser and actor live through all iterations, so an input must leave no sequence open at its
// end, or the next pass would start inside it.
void run(benchmark::State& state, const std::string& input) {
  VtParser parser;
  CountingActor actor;
  for (auto _ : state) {
    parser.parse(input, actor);
    benchmark::DoNotOptimize(actor.count);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_AsciiText(benchmark::State& state) {
  run(state, repeated("The quick brown fox jumps over the lazy dog; 0123456789.\r\n", 1 << 20));
}
BENCHMARK(BM_AsciiText);

void BM_Utf8Text(benchmark::State& state) {
  // The rate counts UTF-8 bytes, not characters, so it compares directly with the ASCII figure.
  run(state, repeated("Grüße, 世界! Ελληνικά текст 😀\r\n", 1 << 20));
}
BENCHMARK(BM_Utf8Text);

void BM_ColouredListing(benchmark::State& state) {
  run(state, repeated("\x1b[0m\x1b[01;34mdirectory\x1b[0m  \x1b[38;2;10;200;30mfile.txt\x1b[0m\r\n",
                      1 << 20));
}
BENCHMARK(BM_ColouredListing);

void BM_SixelData(benchmark::State& state) {
  // The introducer and the terminator stand outside the repeated part, making the input one long
  // device control string. Without the final ESC and backslash, the next iteration would begin
  // inside that string.
  run(state, "\x1bPq\"1;1;100;100#0;2;100;0;0#0" + repeated("!20~~~~??@@AA-", 1 << 20) + "\x1b\\");
}
BENCHMARK(BM_SixelData);

}  // namespace
