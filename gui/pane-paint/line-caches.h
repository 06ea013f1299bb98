#pragma once

// The window's line caches: a line's content hash kept with the line
// itself (and in the line-state cache, so the record stays alive), the
// rendered quads of each pane line keyed by everything that shapes them,
// the prepared clusters and the shaped texts. `shape_epoch` and
// `quad_epoch` go into the keys: raising one makes every older entry stop
// matching.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "gui/line-clusters/line-shape-cache.h"
#include "gui/render/heap-quad-allocator.h"
#include "gui/selection/selection-range.h"
#include "gui/shaping/shape-cache.h"
#include "lfucache/lfu-cache.h"
#include "surface/change/change.h"
#include "surface/line/line.h"

namespace gui::pane_paint {

using line_clusters::Instant;
using line_clusters::ShapeHash;

struct LineStateRecord {
  ShapeHash shape_hash{};
  std::uint64_t id = 0;
  std::uint64_t seqno = 0;
};

struct CursorProps {
  std::array<float, 4> cursor_fg{}, cursor_bg{}, cursor_border{};
  std::size_t x = 0;
  surface::CursorShape shape = surface::CursorShape::Default;
  surface::CursorVisibility visibility = surface::CursorVisibility::Visible;
  bool composing_or_leader = false;
  bool default_cursor_colors = true;
  friend bool operator==(const CursorProps&, const CursorProps&) = default;
};

struct LineQuadKey {
  std::optional<std::string> composing;
  std::optional<CursorProps> cursor;
  std::uint64_t config_generation = 0;
  std::uint64_t shape_epoch = 0;
  std::uint64_t quad_epoch = 0;
  selection::ColumnRange selection;
  ShapeHash shape_hash{};
  std::size_t index = 0;
  std::uint64_t pane_id = 0;
  float origin_y = 0;
  float origin_x = 0;
  bool is_active = false;
  bool reverse_video = false;
  bool password_input = false;
  friend bool operator==(const LineQuadKey&, const LineQuadKey&) = default;
};

struct LineQuadKeyHash {
  std::size_t operator()(const LineQuadKey& key) const;
};

struct LineQuadEntry {
  std::shared_ptr<const render::HeapQuadAllocator> quads;
  std::optional<Instant> expiry;
  cell::SharedHyperlink hovered_link;
  bool hover_sensitive = false;
};

using LineStateCache =
    lfucache::LfuCache<std::uint64_t, std::shared_ptr<LineStateRecord>, lfucache::Fnv1aU64>;
using LineQuadCache = lfucache::LfuCache<LineQuadKey, LineQuadEntry, LineQuadKeyHash>;

// What one row of a pane showed on the last frame: its key, quads and line
// record. A row whose key is the same again is replayed from here without a
// lookup in the caches (a blinking cursor's frame, a key's echo, change one
// row of a screen); the record held here keeps the line's hash alive.
struct ShownRow {
  LineQuadKey key;
  LineQuadEntry entry;
  std::shared_ptr<LineStateRecord> record;
};

// The rows last shown per pane, for a few panes.
class ShownRows {
 public:
  // The rows of `pane`, made empty when new; more panes than a window
  // shows at once start the table afresh.
  std::vector<std::optional<ShownRow>>& of_pane(std::uint64_t pane);
  void clear() { panes_.clear(); }

 private:
  static constexpr std::size_t kMaxPanes = 32;
  std::unordered_map<std::uint64_t, std::vector<std::optional<ShownRow>>> panes_;
};

struct LineCaches {
  std::unique_ptr<shaping::ShapeCache> shapes;
  std::unique_ptr<line_clusters::LineShapeCache> line_shapes;
  std::unique_ptr<LineStateCache> line_states;
  std::unique_ptr<LineQuadCache> line_quads;
  ShownRows shown_rows;
  // Row texts the hyperlink rules found nothing in: a row recoloured is not
  // matched again.
  surface::LinkFreeTexts link_free_texts;
  std::uint64_t line_state_counter = 0;
  std::uint64_t shape_epoch = 0;
  std::uint64_t quad_epoch = 0;

  explicit LineCaches(const config::Config& config);
  // A new atlas or new fallback fonts: shaped text must be rebuilt.
  void shapes_stale();
};

// The line's state record, whose hash is the line's content hash: its own
// while the record is alive and of the line's current sequence number, else
// one computed and recorded. `shown`, the record the row showed last frame,
// is not looked up in the cache again when it is still the line's.
std::shared_ptr<LineStateRecord> line_state(LineCaches& caches, const surface::Line& line,
                                            const LineStateRecord* shown = nullptr);

}  // namespace gui::pane_paint
