// Cost of decoding one typical CSI sequence from its parameter list, and the
// heap allocations it makes ("allocs" is per sequence and should read 0).

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/common/allocation-counter.h"
#include "escape-parser/csi/csi.h"
#include "escape-parser/vt/vt-actor.h"
#include "escape-parser/vt/vt-parser.h"

namespace {

using namespace escape_parser;

// The parameter list the state machine hands to the CSI dispatch.
struct Captured : VtActor {
  // Owned copies, because a span owns nothing and the parser behind it is gone once capture
  // returns, while decode goes on reading these.
  std::vector<CsiParam> params;
  char final_byte = 0;
  void print(char32_t) override {}
  void execute_c0_or_c1(std::uint8_t) override {}
  void dcs_hook(std::uint8_t, std::span<const std::int64_t>, std::span<const std::uint8_t>,
                bool) override {}
  void dcs_put(std::uint8_t) override {}
  void dcs_unhook() override {}
  void esc_dispatch(std::span<const std::int64_t>, std::span<const std::uint8_t>, bool,
                    std::uint8_t) override {}
  // Each CSI overwrites the one before and the truncated flag is dropped, so a captured string
  // should hold one complete sequence.
  void csi_dispatch(std::span<const CsiParam> p, bool, std::uint8_t f) override {
    params.assign(p.begin(), p.end());
    final_byte = static_cast<char>(f);
  }
  void osc_dispatch(std::span<const std::string_view>) override {}
  void apc_dispatch(std::string) override {}
};

Captured capture(std::string_view sequence) {
  Captured c;
  VtParser parser;
  parser.parse(sequence, c);
  return c;
}

// The state machine runs once, in capture, before the clock starts; the loop then times only the
// decoding of the stored parameters.
void decode(benchmark::State& state, std::string_view sequence) {
  const Captured c = capture(sequence);
  std::size_t values = 0;
  const std::size_t before = allocation_count();
  for (auto _ : state) {
    // Made anew for every iteration, since next() uses the parser up: the inner loop runs until it
    // yields nothing.
    auto parser = csi::CSI::parse(c.params, false, c.final_byte);
    while (auto value = parser.next()) {
      benchmark::DoNotOptimize(value->code());
      ++values;
    }
  }
  // Taken before the counters are filled in, because adding an entry to state.counters can
  // allocate and would be counted too.
  const std::size_t allocations = allocation_count() - before;
  // An item is one sequence, however many values it decodes to.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["values"] =
      benchmark::Counter(static_cast<double>(values) / static_cast<double>(state.iterations()));
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations) /
                                                static_cast<double>(state.iterations()));
}

void BM_SgrTrueColor(benchmark::State& state) { decode(state, "\x1b[38;2;255;128;0m"); }
BENCHMARK(BM_SgrTrueColor);

// The same colour as BM_SgrTrueColor in one colon-separated parameter; the empty field between the
// two colons is the colour space, left out.
void BM_SgrTrueColorColonForm(benchmark::State& state) { decode(state, "\x1b[38:2::255:128:0m"); }
BENCHMARK(BM_SgrTrueColorColonForm);

void BM_SgrStyledRun(benchmark::State& state) {
  decode(state, "\x1b[0;1;4:3;38;2;10;20;30;48;5;236m");
}
BENCHMARK(BM_SgrStyledRun);

void BM_CursorPosition(benchmark::State& state) { decode(state, "\x1b[12;40H"); }
BENCHMARK(BM_CursorPosition);

// The "?" can reach the decoder only through the parameter list, as decode passes nothing else but
// the final byte.
void BM_DecSet(benchmark::State& state) { decode(state, "\x1b[?1049h"); }
BENCHMARK(BM_DecSet);

void BM_DecSetSeveral(benchmark::State& state) { decode(state, "\x1b[?1000;1006;2004h"); }
BENCHMARK(BM_DecSetSeveral);

// What the decoder costs next to the state machine: bytes of typical styled
// output parsed and every CSI decoded.
struct DecodingActor : Captured {
  std::size_t values = 0;
  // Decodes straight from the parser's span without the copy that Captured makes, so params and
  // final_byte stay unset in this actor.
  void csi_dispatch(std::span<const CsiParam> p, bool truncated, std::uint8_t f) override {
    auto parser = csi::CSI::parse(p, truncated, static_cast<char>(f));
    while (auto value = parser.next()) {
      benchmark::DoNotOptimize(value->code());
      ++values;
    }
  }
};

void BM_StyledOutputParsedAndDecoded(benchmark::State& state) {
  std::string input;
  // Stops at the first size of at least 1,048,576 bytes. Only whole chunks are added, so the input
  // ends outside any escape sequence and the parser, kept across iterations, meets the next pass
  // between sequences.
  while (input.size() < (1 << 20)) {
    input +=
        "\x1b[12;1H\x1b[38;2;200;100;50mfn\x1b[0m main() {\x1b[K\r\n\x1b[1;38;5;33mlet\x1b[m x = "
        "1;\r\n";
  }
  VtParser parser;
  DecodingActor actor;
  for (auto _ : state) {
    parser.parse(input, actor);
    benchmark::DoNotOptimize(actor.values);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_StyledOutputParsedAndDecoded);

}  // namespace
