// Shape cache keys and the cache's construction.

#include "gui/shaping/shape-cache.h"

#include <bit>
#include <cstdint>
#include <functional>

#include "lfucache/key-hash.h"

namespace gui::shaping {
namespace {

// Folds one value into the running hash. The shifts of h make the result depend on order, so two
// fonts swapped in a fallback list normally hash differently.
void mix(std::uint64_t& h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

// Starts from the text, then folds in the fonts in list order and the foreground if there is one.
// An absent foreground adds nothing, so telling such styles apart for certain is left to
// ShapeKeyEqual.
std::uint64_t hash_of(const config::TextStyle& style, std::string_view text) {
  std::uint64_t h = std::hash<std::string_view>{}(text);
  for (const config::FontAttributes& f : style.font) {
    mix(h, std::hash<std::string>{}(f.family));
    // Each field gets its own bits, so none can mask another: style 1 with is_fallback set and
    // stretch 0 gives 0x1000100.
    mix(h, (std::uint64_t{static_cast<std::uint8_t>(f.style)} << 8) |
               (std::uint64_t{static_cast<std::uint8_t>(f.stretch)} << 16) |
               (std::uint64_t{f.is_fallback} << 24) | (std::uint64_t{f.is_synthetic} << 25));
  }
  if (style.foreground) {
    const auto& c = style.foreground->color;
    for (float v : {c.r, c.g, c.b, c.a}) mix(h, std::bit_cast<std::uint32_t>(v));
  }
  return lfucache::seeded_mix(h);
}

}  // namespace

std::size_t ShapeKeyHash::operator()(const ShapeCacheKey& key) const {
  return static_cast<std::size_t>(hash_of(key.style, key.text));
}
std::size_t ShapeKeyHash::operator()(const BorrowedShapeCacheKey& key) const {
  return static_cast<std::size_t>(hash_of(key.style, key.text));
}

std::unique_ptr<ShapeCache> make_shape_cache(const config::Config& config) {
  return std::make_unique<ShapeCache>(
      "shape_cache.hit.rate", "shape_cache.miss.rate",
      [](const config::Config& c) { return c.shape_cache_size; }, config);
}

}  // namespace gui::shaping
