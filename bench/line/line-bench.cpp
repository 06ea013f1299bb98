// Line storage and writing: memory of a compressed 80-column ASCII line
// (target: at most 256 bytes with the line record), and the time to write a
// row of ASCII or of text whose attributes change every few cells.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "surface/line/line.h"

namespace {

// Live heap bytes, counted as the allocator hands them out.
std::atomic<long long> g_live_bytes{0};

}  // namespace

// Replaces the global operator new for the whole program, so it has to stay outside the anonymous
// namespace. A zero size becomes 1 because malloc(0) may return null, which would be taken for a
// failure here.
void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  // Counts the block's usable size, not the size asked for, because operator delete can look up
  // the same figure from the pointer alone. The counter therefore includes the allocator's
  // rounding.
  g_live_bytes += static_cast<long long>(malloc_usable_size(p));
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  g_live_bytes -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

// Exactly 80 characters, so it fills the lines made with with_width(80, 1) and sets the item
// counts of the write benchmarks.
const std::string kAscii =
    "drwxr-xr-x  2 user group  4096 Jan  1 12:00 some-directory-name/ and a tail.....";

surface::Line written_ascii_line() {
  surface::Line line(1);
  for (std::size_t x = 0; x < kAscii.size(); ++x) {
    line.write_grapheme(x, std::string_view(kAscii).substr(x, 1), 1, {}, 1);
  }
  return line;
}

// Per line: the record plus the heap it holds, averaged over many lines.
template <class MakeLine>
void measure_memory(benchmark::State& state, MakeLine make) {
  // The vector's buffer is reserved before the first reading, so the records are not in the heap
  // difference and sizeof(Line) is added once by hand. A difference of 120,000 bytes over 1000
  // lines gives 120 plus the record size. The lines are still alive at the second reading, while
  // temporaries freed by make() cancel out.
  constexpr std::size_t kLines = 1000;
  double per_line = 0;
  for (auto _ : state) {
    std::vector<surface::Line> lines;
    lines.reserve(kLines);
    const long long before = g_live_bytes.load();
    for (std::size_t i = 0; i < kLines; ++i) lines.push_back(make());
    const long long heap = g_live_bytes.load() - before;
    per_line = static_cast<double>(heap) / kLines + sizeof(surface::Line);
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["bytes_per_line"] = per_line;
  state.counters["line_record_bytes"] = sizeof(surface::Line);
}

void BM_CompressedAsciiLineMemory(benchmark::State& state) {
  measure_memory(state, [] {
    surface::Line line = surface::Line::from_text(kAscii, {}, 1);
    line.compress_for_scrollback();
    return line;
  });
}
// The result is the byte counter, not the time, so a few fixed iterations are enough; the counter
// holds the last one's value.
BENCHMARK(BM_CompressedAsciiLineMemory)->Iterations(3);

void BM_AppendedAsciiLineMemory(benchmark::State& state) {
  measure_memory(state, written_ascii_line);
}
BENCHMARK(BM_AppendedAsciiLineMemory)->Iterations(3);

void BM_WriteAsciiLine(benchmark::State& state) {
  for (auto _ : state) {
    surface::Line line = written_ascii_line();
    benchmark::DoNotOptimize(line);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kAscii.size()));
}
BENCHMARK(BM_WriteAsciiLine);

// Differs from BM_WriteAsciiLine in its start: the line is created 80 columns wide, and the writes
// replace cells within that width.
void BM_WriteAsciiLinePlain(benchmark::State& state) {
  for (auto _ : state) {
    surface::Line line = surface::Line::with_width(80, 1);
    for (std::size_t x = 0; x < kAscii.size(); ++x) {
      line.write_grapheme(x, std::string_view(kAscii).substr(x, 1), 1, {}, 2);
    }
    benchmark::DoNotOptimize(line);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kAscii.size()));
}
BENCHMARK(BM_WriteAsciiLinePlain);

// The same lines written as one run each, as the terminal prints ASCII.
void BM_WriteAsciiRun(benchmark::State& state) {
  for (auto _ : state) {
    surface::Line line(1);
    line.write_ascii_run(0, kAscii, {}, 2);
    benchmark::DoNotOptimize(line);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kAscii.size()));
}
BENCHMARK(BM_WriteAsciiRun);

void BM_WriteAsciiRunPlain(benchmark::State& state) {
  for (auto _ : state) {
    surface::Line line = surface::Line::with_width(80, 1);
    line.write_ascii_run(0, kAscii, {}, 2);
    benchmark::DoNotOptimize(line);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kAscii.size()));
}
BENCHMARK(BM_WriteAsciiRunPlain);

// Eight pens with foregrounds 1 to 8: odd indexes are bold, and 0, 3 and 6 have a true-colour
// background, so pen 3 has both. They are built before the loop to keep their cost out of the
// timing.
void BM_WriteMixedAttributesLine(benchmark::State& state) {
  std::vector<cell::CellAttributes> pens(8);
  for (std::size_t i = 0; i < pens.size(); ++i) {
    pens[i].set_foreground(cell::ColorAttribute::palette(static_cast<std::uint8_t>(i + 1)));
    if (i % 2) pens[i].set_intensity(cell::Intensity::Bold);
    if (i % 3 == 0) {
      pens[i].set_background(
          cell::ColorAttribute::true_color_with_default_fallback({0.1f * i, 0.2f, 0.3f, 1}));
    }
  }
  for (auto _ : state) {
    surface::Line line(1);
    for (std::size_t x = 0; x < kAscii.size(); ++x) {
      // The pen changes every 5 cells: columns 0 to 4 use pen 0, 35 to 39 pen 7, and column 40
      // starts again at pen 0, which makes 16 runs over 80 columns.
      line.write_grapheme(x, std::string_view(kAscii).substr(x, 1), 1, pens[(x / 5) % pens.size()],
                          1);
    }
    benchmark::DoNotOptimize(line);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kAscii.size()));
}
BENCHMARK(BM_WriteMixedAttributesLine);

void BM_CompressLine(benchmark::State& state) {
  const surface::Line plain = surface::Line::from_text(kAscii, {}, 1);
  for (auto _ : state) {
    // Compression changes the line in place, so each iteration needs its own copy; the time of
    // clone() is included in the result.
    surface::Line line = plain.clone();
    line.compress_for_scrollback();
    benchmark::DoNotOptimize(line);
  }
}
BENCHMARK(BM_CompressLine);

// The line is built once outside the loop, so only the digest is timed.
void BM_ShapeDigestCompressed(benchmark::State& state) {
  const surface::Line line = written_ascii_line();
  for (auto _ : state) benchmark::DoNotOptimize(line.shape_digest());
}
BENCHMARK(BM_ShapeDigestCompressed);

}  // namespace
