#pragma once

// A line's clusters prepared for drawing, cached per line content: each
// run of equal attributes with its text style, colours (reverse video and
// blinking applied), decoration sprite and shaped glyphs. Nothing here
// depends on the cursor, the selection or where the pane sits, so a line
// whose text did not change is never prepared twice.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cell/hyperlink.h"
#include "color/linear-rgba.h"
#include "gui/shaping/shaped-info.h"
#include "lfucache/lfu-cache.h"
#include "surface/line/cell-cluster.h"
#include "window/bitmaps/rect.h"

namespace gui::line_clusters {

using Instant = std::chrono::steady_clock::time_point;
using ShapeHash = std::array<std::uint8_t, 16>;

struct ClusterRenderItem {
  surface::CellCluster cluster;
  shaping::ShapedList shaped;
  window::bitmaps::TextureRect decoration;
  bool decorated = false;
  color::LinearRgba text_color;
  // rgb of the background, alpha the back alpha.
  color::LinearRgba back_color;
  color::LinearRgba underline_color;
  float x = 0;
  float pixel_width = 0;
};

using ClusterItems = std::shared_ptr<const std::vector<ClusterRenderItem>>;

struct LineShapeKey {
  // Cursor column and composing text, while a composition shows here.
  std::optional<std::pair<std::size_t, std::string>> composing;
  ShapeHash shaping_hash{};
  std::uint64_t shape_epoch = 0;
  // The screen-wide reverse mode swaps the colours the clusters are prepared in.
  bool reverse_video = false;

  friend bool operator==(const LineShapeKey&, const LineShapeKey&) = default;
};

struct LineShapeKeyHash {
  std::size_t operator()(const LineShapeKey& key) const;
};

struct LineShapeEntry {
  std::optional<Instant> expiry;
  ClusterItems items;
  cell::SharedHyperlink hovered_link;
  bool hover_sensitive = false;
};

using LineShapeCache = lfucache::LfuCache<LineShapeKey, LineShapeEntry, LineShapeKeyHash>;

// Capacity `line_to_ele_shape_cache_size`.
std::unique_ptr<LineShapeCache> make_line_shape_cache(const config::Config& config);

// Usable: not expired, and for a line with links, made while the same link
// was hovered as now.
template <class Entry>
bool entry_usable(const Entry& entry, const cell::SharedHyperlink& highlighted, Instant now) {
  if (entry.expiry && now >= *entry.expiry) return false;
  if (!entry.hover_sensitive) return true;
  return entry.hovered_link && highlighted && entry.hovered_link == highlighted;
}

}  // namespace gui::line_clusters
