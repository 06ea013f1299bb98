// Throughput of the toolkit's input side: decoding typed keys, escape
// sequences and pastes, and encoding keys for a program.

#include <string>

#include <benchmark/benchmark.h>

#include "input-types/term-keys/key-encoding.h"
#include "vantile/input/input-key-map.h"
#include "vantile/input/input-parser.h"

namespace {

// Each of the 64 rounds is 50 bytes: 12 of plain text, then modified keys, a control byte, an
// ESC-prefixed letter, a two-byte character and a mouse report, 3200 bytes in all.
std::string typing_mix() {
  std::string s;
  for (int i = 0; i < 64; ++i) {
    s += "hello world ";
    // The literal is split after the last \x1b because a hex escape takes every hex digit that
    // follows; joined, the letter b would become part of the escape.
    s += "\x1b[1;5A\x1b[15;2~\x01\x1b"
         "b\xc3\xa9\x1b[<0;12;7M\x1b[27;5;97~";
  }
  return s;
}

void BM_ParseTypingMix(benchmark::State& state) {
  const std::string input = typing_mix();
  vantile::InputParser parser;
  std::size_t events = 0;
  for (auto _ : state) {
    // The whole input goes in at once, so the last argument is false, as for the short final read
    // of the paste below.
    parser.parse(
        input, [&](vantile::InputEvent) { ++events; }, false);
  }
  benchmark::DoNotOptimize(events);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_ParseTypingMix);

void BM_ParseLargePaste(benchmark::State& state) {
  std::string input = "\x1b[200~";
  input.append(1 << 20, 'x');
  input += "\x1b[201~";
  // One parser serves all iterations, so the closing sequence has to end the paste before the next
  // iteration opens another.
  vantile::InputParser parser;
  for (auto _ : state) {
    // The paste arrives in reads of 4096 bytes.
    for (std::size_t i = 0; i < input.size(); i += 4096) {
      const std::string_view chunk = std::string_view(input).substr(i, 4096);
      // The flag is true for a full read and false for a short one. The input is 1048588 bytes, so
      // 256 full reads are followed by one of 12 bytes, six x and the closing sequence. A total
      // that divides by 4096 would end with the flag still true.
      parser.parse(
          chunk, [](vantile::InputEvent e) { benchmark::DoNotOptimize(e); }, chunk.size() == 4096);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_ParseLargePaste);

void BM_BuildKeyMap(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vantile::build_input_key_map());
}
BENCHMARK(BM_BuildKeyMap);

void BM_EncodeKeys(benchmark::State& state) {
  using K = input_types::KeyCode::Kind;
  const input_types::KeyCode keys[] = {
      input_types::KeyCode::Char('a'),
      K::UpArrow,
      input_types::KeyCode::Function(5),
      input_types::KeyCode::Char(input_types::KeyCode::kTab),
      input_types::KeyCode::Char(U'é'),
      input_types::KeyCode::Char(input_types::KeyCode::kBackspace)};
  input_types::term_keys::KeyEncodingOptions options;
  for (auto _ : state) {
    for (const auto& key : keys) {
      benchmark::DoNotOptimize(
          input_types::term_keys::encode_input(key, input_types::Modifiers::CTRL, options, true));
    }
  }
  // Counts single keys, six per iteration, so the rate is keys per second and not passes over the
  // array.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * std::size(keys)));
}
BENCHMARK(BM_EncodeKeys);

}  // namespace
