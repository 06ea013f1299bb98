#pragma once

// The window's cache of shaped clusters: (text style, text) to the shaped
// glyphs, or to the error shaping gave. Lookups borrow the style and the
// text; only an insertion copies them.

#include <string>
#include <string_view>
#include <variant>

#include "config/appearance/text-style.h"
#include "errors/error.h"
#include "gui/shaping/shaped-info.h"
#include "lfucache/lfu-cache.h"

namespace gui::shaping {

struct ShapeCacheKey {
  config::TextStyle style;
  std::string text;
};

struct BorrowedShapeCacheKey {
  const config::TextStyle& style;
  std::string_view text;
};

// Equality: font lists field by field, foregrounds both absent or equal
// as floats (NaN never equal), texts byte for byte. Both forms hash alike.
struct ShapeKeyHash {
  using is_transparent = void;
  std::size_t operator()(const ShapeCacheKey& key) const;
  std::size_t operator()(const BorrowedShapeCacheKey& key) const;
};

struct ShapeKeyEqual {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return a.text == b.text && a.style == b.style;
  }
};

using ShapeCacheValue = std::variant<ShapedList, errors::Error>;
using ShapeCache = lfucache::LfuCache<ShapeCacheKey, ShapeCacheValue, ShapeKeyHash, ShapeKeyEqual>;

// Capacity `shape_cache_size`, rates "shape_cache.hit.rate" and
// "shape_cache.miss.rate".
std::unique_ptr<ShapeCache> make_shape_cache(const config::Config& config);

}  // namespace gui::shaping
