// The built-in glyphs on the paths a frame takes: mapping every shaped code
// point to its drawing (most have none), looking a drawn sprite up again,
// and drawing the whole table once, as after a font-size change.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "gui/custom-glyph/block-drawing.h"
#include "gui/custom-glyph/block-key.h"
#include "gui/glyph-cache/glyph-cache.h"

namespace {

using gui::custom_glyph::BlockKey;

// A screenful of mostly text with some box drawing and blocks.
std::vector<char32_t> screen_text() {
  std::vector<char32_t> out;
  const std::u32string row = U"│ src/main.cpp  ████▌    42% ├──┤ hello, world ┼ ⣿⡇ \U0001FB00";
  for (int i = 0; i < 50; ++i) out.insert(out.end(), row.begin(), row.end());
  return out;
}

void BM_FromChar(benchmark::State& state) {
  const auto text = screen_text();
  for (auto _ : state) {
    std::size_t found = 0;
    for (char32_t c : text) found += BlockKey::from_char(c).has_value();
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FromChar);

void BM_CachedBlockHit(benchmark::State& state) {
  auto glyphs = gui::glyph_cache::GlyphCache::new_offscreen(
      nullptr, std::make_shared<config::Config>(), 1024);
  gui::render::RenderMetrics metrics;
  metrics.cell_size = {8, 16};
  metrics.underline_height = 1;
  std::vector<BlockKey> keys;
  for (char32_t c = 0x2500; c <= 0x259F; ++c) keys.push_back(*BlockKey::from_char(c));
  for (const BlockKey& key : keys) (void)glyphs.cached_block(key, metrics);
  for (auto _ : state) {
    for (const BlockKey& key : keys) benchmark::DoNotOptimize(glyphs.cached_block(key, metrics));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys.size()));
}
BENCHMARK(BM_CachedBlockHit);

void BM_DrawWholeTable(benchmark::State& state) {
  std::vector<BlockKey> keys;
  for (char32_t c = 0; c <= 0x1FBFF; ++c) {
    if (auto key = BlockKey::from_char(c)) keys.push_back(*key);
  }
  for (auto _ : state) {
    for (const BlockKey& key : keys) {
      benchmark::DoNotOptimize(gui::custom_glyph::draw_block(key, {11, 23, 2}, true));
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys.size()));
}
BENCHMARK(BM_DrawWholeTable)->Unit(benchmark::kMillisecond);

}  // namespace
