// How small cells stay: the size of a cell and the memory a line of default
// cells costs, and what building and copying such lines takes.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "cell/cell.h"

namespace {

constexpr std::size_t kColumns = 200;

// Bytes of heap memory a line of cells holds beyond the cells themselves
// (out-of-line text records and rare-attribute records).
std::size_t extra_heap_bytes(const std::vector<cell::Cell>& line) {
  std::size_t bytes = 0;
  for (const cell::Cell& c : line) {
    if (!c.text().is_inline()) bytes += sizeof(std::string) + sizeof(std::size_t) + c.str().size();
    if (c.attrs().fat() != nullptr) bytes += sizeof(cell::FatAttributes);
  }
  return bytes;
}

void report_sizes(benchmark::State& state, const std::vector<cell::Cell>& line) {
  state.counters["sizeof_Cell"] = sizeof(cell::Cell);
  state.counters["sizeof_CellText"] = sizeof(cell::CellText);
  state.counters["sizeof_CellAttributes"] = sizeof(cell::CellAttributes);
  const double bytes = static_cast<double>(line.capacity() * sizeof(cell::Cell) +
                                           sizeof(line) + extra_heap_bytes(line));
  state.counters["bytes_per_cell"] = bytes / static_cast<double>(line.size());
}

// A line of ASCII cells with default attributes.
void BM_DefaultLine(benchmark::State& state) {
  std::vector<cell::Cell> line;
  for (auto _ : state) {
    line.clear();
    line.reserve(kColumns);
    for (std::size_t i = 0; i < kColumns; ++i) {
      line.emplace_back(static_cast<char32_t>('a' + i % 26), cell::CellAttributes{});
    }
    benchmark::DoNotOptimize(line.data());
  }
  report_sizes(state, line);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kColumns));
}
BENCHMARK(BM_DefaultLine);

// Wide and emoji graphemes still fit the inline word.
void BM_WideAndEmojiLine(benchmark::State& state) {
  const char* graphemes[] = {"\u4e00", "\u2764\ufe0f", "\U0001f600", "e\u0301"};
  std::vector<cell::Cell> line;
  for (auto _ : state) {
    line.clear();
    line.reserve(kColumns);
    for (std::size_t i = 0; i < kColumns; ++i) {
      line.push_back(cell::Cell::new_grapheme(graphemes[i % 4], {}));
    }
    benchmark::DoNotOptimize(line.data());
  }
  report_sizes(state, line);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kColumns));
}
BENCHMARK(BM_WideAndEmojiLine);

// Palette colours and SGR flags stay in the compact form; true colours allocate.
void BM_ColouredLine(benchmark::State& state) {
  const bool true_colour = state.range(0) != 0;
  std::vector<cell::Cell> line;
  for (auto _ : state) {
    line.clear();
    line.reserve(kColumns);
    for (std::size_t i = 0; i < kColumns; ++i) {
      cell::CellAttributes attrs;
      attrs.set_intensity(cell::Intensity::Bold).set_italic(true);
      if (true_colour) {
        attrs.set_foreground(cell::ColorAttribute::true_color_with_default_fallback(
            color::SrgbaTuple{1, 0.5f, 0, 1}));
      } else {
        attrs.set_foreground(cell::ColorAttribute::palette(static_cast<std::uint8_t>(i)));
      }
      line.emplace_back(U'x', std::move(attrs));
    }
    benchmark::DoNotOptimize(line.data());
  }
  report_sizes(state, line);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kColumns));
}
BENCHMARK(BM_ColouredLine)->Arg(0)->Arg(1);

void BM_CopyDefaultLine(benchmark::State& state) {
  std::vector<cell::Cell> line;
  line.reserve(kColumns);
  for (std::size_t i = 0; i < kColumns; ++i) line.emplace_back(U'z', cell::CellAttributes{});
  for (auto _ : state) {
    std::vector<cell::Cell> copy = line;
    benchmark::DoNotOptimize(copy.data());
  }
  report_sizes(state, line);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kColumns));
}
BENCHMARK(BM_CopyDefaultLine);

void BM_GraphemeWidth(benchmark::State& state) {
  const char* graphemes[] = {"a", "\u4e00", "\u2764\ufe0f", "\U0001f468\u200d\U0001f469", "\u0301"};
  std::size_t sum = 0;
  for (auto _ : state) {
    for (const char* g : graphemes) sum += cell::grapheme_column_width(g);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 5));
}
BENCHMARK(BM_GraphemeWidth);

}  // namespace
