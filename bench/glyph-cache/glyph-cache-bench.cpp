// Warm glyph lookups (every glyph already in the atlas), with no metrics
// recorder and with the GUI's recorder installed; and replaying the recorded
// quads of a full 300x80 screen (a background, a glyph and one decoration per
// cell) into the vertex buffers of a layer, as an unchanged frame does.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "gui/glyph-cache/glyph-cache.h"
#include "gui/render/heap-quad-allocator.h"
#include "gui/render/layer-list.h"
#include "gui/render/memory-render-context.h"
#include "gui/stats/stats.h"
#include "metrics/recorder.h"

namespace {

constexpr int kColumns = 300;
constexpr int kRows = 80;

// What the lookups need, kept together for the whole run. The glyphs are meant to be looked up
// with this font and these metrics, the ones they were loaded with.
struct Warm {
  std::shared_ptr<font::loaded::FontConfiguration> fonts;
  std::shared_ptr<font::loaded::LoadedFont> font;
  std::unique_ptr<gui::glyph_cache::GlyphCache> cache;
  std::vector<font::shape::GlyphInfo> glyphs;
  gui::render::RenderMetrics metrics;
};

// Built on the first call and shared by both lookup benchmarks, so loading the font, shaping and
// filling the atlas happen once, before a timed loop starts. Any failure aborts the program, as
// there would be nothing to measure.
Warm& warm() {
  static Warm made = [] {
    Warm w;
    auto fonts = font::loaded::FontConfiguration::create(std::make_shared<font::loaded::FontStackConfig>(), 96);
    if (!fonts) std::abort();
    w.fonts = std::make_shared<font::loaded::FontConfiguration>(std::move(*fonts));
    auto font = w.fonts->default_font();
    if (!font) std::abort();
    w.font = *font;
    w.metrics.cell_size = {static_cast<std::int64_t>(w.font->metrics().cell_width),
                           static_cast<std::int64_t>(w.font->metrics().cell_height)};
    w.cache = std::make_unique<gui::glyph_cache::GlyphCache>(
        gui::glyph_cache::GlyphCache::new_offscreen(w.fonts, std::make_shared<config::Config>(), 1024));
    auto shaped = w.font->blocking_shape("The quick brown fox jumps over the lazy dog 0123456789 {}[]()<>",
                                         std::nullopt, bidi::Direction::LeftToRight, std::nullopt, nullptr);
    if (!shaped) std::abort();
    w.glyphs = *shaped;
    const auto style = config::TextStyle::default_style();
    // Loads every glyph once and discards the results; this is what makes the cache warm.
    // warm_lookups must pass the same style, flag, metrics and last argument, or it would time
    // something other than repeated lookups.
    for (const auto& glyph : w.glyphs) (void)w.cache->load_glyph(glyph, style, false, *w.font, w.metrics, 1);
    return w;
  }();
  return made;
}

void warm_lookups(benchmark::State& state) {
  Warm& w = warm();
  const auto style = config::TextStyle::default_style();
  std::size_t i = 0;
  for (auto _ : state) {
    auto glyph = w.cache->load_glyph(w.glyphs[i], style, false, *w.font, w.metrics, 1);
    benchmark::DoNotOptimize(glyph);
    // Goes round all the shaped glyphs rather than asking for a single one, and wraps to 0 after
    // the last. The glyph list must not be empty.
    i = (i + 1) % w.glyphs.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_WarmGlyphLookup(benchmark::State& state) {
  // The recorder is shared by the whole program, so it is cleared here instead of relying on what
  // ran before.
  metrics::replace_recorder(nullptr);
  warm_lookups(state);
}
BENCHMARK(BM_WarmGlyphLookup);

void BM_WarmGlyphLookupRecorded(benchmark::State& state) {
  // Installed before warm_lookups, so if this benchmark runs alone the first fill of the cache is
  // recorded too, though outside the timed loop. It is removed afterwards so that later benchmarks
  // run without it.
  metrics::replace_recorder(std::make_shared<gui::stats::Stats>(std::make_shared<gui::stats::StatsInner>()));
  warm_lookups(state);
  metrics::replace_recorder(nullptr);
}
BENCHMARK(BM_WarmGlyphLookupRecorded);

// Records each row in an allocator of its own: 300 cells of three quads, 900 per row and 72,000
// for the screen.
std::vector<gui::render::HeapQuadAllocator> screen_lines() {
  std::vector<gui::render::HeapQuadAllocator> lines(kRows);
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      const auto x = static_cast<float>(col * 8);
      const auto y = static_cast<float>(row * 16);
      // The background, the glyph and the decoration, in that order: the first and last are solid
      // quads in sub-layer 0, the glyph is in sub-layer 1.
      for (std::size_t sub_layer : {0u, 1u, 0u}) {
        gui::render::Quad quad = lines[row].allocate(sub_layer);
        quad.set_position(x, y, x + 8, y + 16);
        quad.set_texture(0.1f, 0.2f, 0.1f, 0.2f);
        quad.set_fg_color({0.5f, 0.5f, 0.5f, 1});
        quad.set_hsv(std::nullopt);
        quad.set_has_color(sub_layer == 1 ? gui::render::kIsGlyph : gui::render::kIsSolidColor);
      }
    }
  }
  return lines;
}

void BM_ReplayFullScreen(benchmark::State& state) {
  metrics::replace_recorder(nullptr);
  auto context = std::make_shared<gui::render::MemoryRenderContext>();
  auto list = gui::render::LayerList::create(context);
  if (!list) std::abort();
  const auto lines = screen_lines();
  // Grow once to hold the screen, as the first frame does.
  for (int pass = 0; pass < 2; ++pass) {
    list->reset_quads();
    {
      // The mapping ends with this block, before grow_sub_layers runs. The first pass shows how
      // much room the screen needs, and the second fills the grown buffers once before timing
      // starts.
      auto mapped = list->layers()[0]->map_quads();
      for (const auto& line : lines) line.apply_to(mapped);
    }
    (void)list->grow_sub_layers();
  }
  for (auto _ : state) {
    // Starts every frame from empty sub-layers; without it the quads of successive iterations
    // would pile up.
    list->reset_quads();
    auto mapped = list->layers()[0]->map_quads();
    for (const auto& line : lines) line.apply_to(mapped);
    benchmark::ClobberMemory();
  }
  state.counters["quads"] = static_cast<double>(kRows * kColumns * 3);
  state.SetItemsProcessed(state.iterations() * kRows * kColumns * 3);
}
BENCHMARK(BM_ReplayFullScreen)->Unit(benchmark::kMicrosecond);

// For scale: copying the same number of vertex bytes with memcpy, the floor
// that any replay into fresh buffers meets.
void BM_CopyFullScreenVertexBytes(benchmark::State& state) {
  // Four vertices per quad make 288,000 vertices. Starting from std::size_t keeps the whole
  // product in that type.
  const std::size_t bytes = std::size_t{kRows} * kColumns * 3 * 4 * sizeof(gui::render::Vertex);
  std::vector<std::byte> from(bytes, std::byte{1});
  // The vector zeroes its bytes, so both buffers have been written before the clock starts and the
  // loop does not pay for first touching their memory.
  std::vector<std::byte> to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_CopyFullScreenVertexBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
