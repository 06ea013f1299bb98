// Placing 10,000 glyph-sized bitmaps in an atlas that starts too small, with
// the one growth cycle a renderer goes through: refused, rebuilt at the size
// the refusal names, everything placed again.

#include <memory>
#include <optional>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "window/bitmaps/atlas.h"
#include "window/bitmaps/image.h"

namespace {

using window::bitmaps::Atlas;
using window::bitmaps::Image;
using window::bitmaps::ImageTexture;

std::vector<Image> glyphs() {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> side(4, 24);
  std::vector<Image> out;
  for (int i = 0; i < 10000; ++i) {
    out.emplace_back(static_cast<std::size_t>(side(rng)), static_cast<std::size_t>(side(rng)));
  }
  return out;
}

// The side at which the first atlas runs out part-way through.
constexpr std::size_t kStartSide = 1024;

void BM_AllocateWithOneGrowth(benchmark::State& state) {
  const std::vector<Image> images = glyphs();
  for (auto _ : state) {
    std::size_t side = kStartSide;
    int growths = 0;
    while (true) {
      auto atlas = Atlas::create(std::make_shared<ImageTexture>(side, side));
      std::optional<std::size_t> grow;
      for (const Image& image : images) {
        auto sprite = atlas->allocate(image);
        if (!sprite) {
          grow = sprite.error().size;
          break;
        }
        benchmark::DoNotOptimize(sprite->coords);
      }
      if (!grow) break;
      side = *grow;
      ++growths;
    }
    state.counters["growths"] = growths;
    state.counters["side"] = static_cast<double>(side);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(images.size()));
}
BENCHMARK(BM_AllocateWithOneGrowth)->Unit(benchmark::kMillisecond);

}  // namespace
