// Line shape keys.

#include "gui/line-clusters/line-shape-cache.h"

#include <functional>

#include "lfucache/key-hash.h"

namespace gui::line_clusters {

// Mixes in the fields that equality compares, so equal keys hash alike. Different keys may still
// collide and are told apart by `operator==`.
std::size_t LineShapeKeyHash::operator()(const LineShapeKey& key) const {
  std::uint64_t h = key.shape_epoch * 0x9e3779b97f4a7c15ull;
  // Multiplying after each byte makes the position of a byte count, not just its value.
  for (std::uint8_t b : key.shaping_hash) h = (h ^ b) * 0x100000001b3ull;
  h = (h ^ (key.reverse_video ? 1u : 0u)) * 0x100000001b3ull;
  // The text and the cursor column both count, so moving the cursor within a composition changes
  // the key.
  if (key.composing) {
    h ^= std::hash<std::string>{}(key.composing->second) + key.composing->first;
  }
  return static_cast<std::size_t>(lfucache::seeded_mix(h));
}

std::unique_ptr<LineShapeCache> make_line_shape_cache(const config::Config& config) {
  // The capacity is passed as a function of the config, not as a fixed number.
  return std::make_unique<LineShapeCache>(
      "line_to_ele_shape_cache.hit.rate", "line_to_ele_shape_cache.miss.rate",
      [](const config::Config& c) { return c.line_to_ele_shape_cache_size; }, config);
}

}  // namespace gui::line_clusters
