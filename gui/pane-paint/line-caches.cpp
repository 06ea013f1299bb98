// Line caches and the per-line shaping hash.

#include "gui/pane-paint/line-caches.h"

#include <bit>
#include <functional>

#include "lfucache/key-hash.h"

namespace gui::pane_paint {
namespace {

// The running hash feeds into each step, so the order of the values counts: the same two numbers
// swapped between fields give a different result.
void mix(std::uint64_t& h, std::uint64_t v) { h = (h ^ v) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull; }

}  // namespace

// The cursor's colours are left out of the hash. Keys that differ only there share a bucket and
// are told apart by the key's equality, which does compare them.
std::size_t LineQuadKeyHash::operator()(const LineQuadKey& k) const {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::uint8_t b : k.shape_hash) mix(h, b);
  mix(h, k.config_generation);
  mix(h, k.shape_epoch);
  mix(h, k.quad_epoch);
  mix(h, k.selection.start);
  mix(h, k.selection.end);
  mix(h, k.index);
  mix(h, k.pane_id);
  mix(h, std::bit_cast<std::uint32_t>(k.origin_y));
  mix(h, std::bit_cast<std::uint32_t>(k.origin_x));
  // Each flag has its own bit: an active pane with password input gives 1 | 4 = 5.
  mix(h, (k.is_active ? 1u : 0u) | (k.reverse_video ? 2u : 0u) | (k.password_input ? 4u : 0u));
  if (k.cursor) {
    mix(h, k.cursor->x);
    // Packs three small values into one: shape 2, visibility 1 and composing give 512 + 16 + 1 =
    // 529.
    mix(h, static_cast<std::uint64_t>(k.cursor->shape) << 8 |
               static_cast<std::uint64_t>(k.cursor->visibility) << 4 |
               (k.cursor->composing_or_leader ? 1u : 0u));
  }
  if (k.composing) mix(h, std::hash<std::string>{}(*k.composing));
  return static_cast<std::size_t>(lfucache::seeded_mix(h));
}

LineCaches::LineCaches(const config::Config& config)
    : shapes(shaping::make_shape_cache(config)),
      line_shapes(line_clusters::make_line_shape_cache(config)),
      line_states(std::make_unique<LineStateCache>(
          "line_state_cache.hit.rate", "line_state_cache.miss.rate",
          [](const config::Config& c) { return c.line_state_cache_size; }, config)),
      line_quads(std::make_unique<LineQuadCache>(
          "line_quad_cache.hit.rate", "line_quad_cache.miss.rate",
          [](const config::Config& c) { return c.line_quad_cache_size; }, config)) {}

// The quads are not cleared here; the raised epoch in their keys keeps old ones from being found.
void LineCaches::shapes_stale() {
  ++shape_epoch;
  shapes->clear();
  line_shapes->clear();
}

std::vector<std::optional<ShownRow>>& ShownRows::of_pane(std::uint64_t pane) {
  // With 32 panes held, asking for a 33rd drops all rows, so a reference returned earlier must not
  // be kept across calls.
  if (panes_.size() >= kMaxPanes && !panes_.contains(pane)) panes_.clear();
  return panes_[pane];
}

std::shared_ptr<LineStateRecord> line_state(LineCaches& caches, const surface::Line& line,
                                            const LineStateRecord* shown) {
  // The cast is unchecked: whatever is attached to a line as appdata must be a LineStateRecord.
  std::shared_ptr<LineStateRecord> record =
      std::static_pointer_cast<LineStateRecord>(line.get_appdata());
  if (record && record->seqno == line.seqno()) {
    // The result is dropped; the lookup only marks the entry as used.
    if (record.get() != shown) caches.line_states->get(record->id);
    return record;
  }
  std::uint64_t id;
  if (record) {
    // A changed line keeps its id, so the new record replaces the outdated one in the cache
    // instead of taking a second slot.
    id = record->id;
  } else {
    id = caches.line_state_counter++;
  }
  auto fresh = std::make_shared<LineStateRecord>(LineStateRecord{line.shape_digest(), id, line.seqno()});
  line.set_appdata(fresh);
  caches.line_states->put(id, fresh);
  return fresh;
}

}  // namespace gui::pane_paint
