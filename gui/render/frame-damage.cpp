/*
 * Finds which quads changed since the last drawn frame, turns their bounds into a pixel box, and
 * picks the quads to draw inside it. FrameDamage holds the last frame's vertices and, between
 * compare and drawn, the counts of unchanged quads at both ends of each sub-layer. drawn uses
 * those counts once to copy only what changed, so it must get the frame just compared; without a
 * completed comparison it copies everything.
 */
#include "gui/render/frame-damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>

#include "gui/render/quad-bounds.h"

namespace gui::render {
namespace {

using QuadVertices = std::span<const Vertex, kVerticesPerQuad>;

QuadVertices quad_at(std::span<const Vertex> vertices, std::size_t q) {
  return QuadVertices(vertices.data() + q * kVerticesPerQuad, kVerticesPerQuad);
}

// Compares bytes, not values: 0.0 and -0.0 differ, which can only enlarge the damage, never miss a
// change.
bool same(QuadVertices a, QuadVertices b) { return std::memcmp(a.data(), b.data(), a.size_bytes()) == 0; }

// The boxes of the quads that differ between `a` and `b`: all but the
// common start and the common end, which are returned.
std::pair<std::size_t, std::size_t> add_changes(std::span<const Vertex> a, std::span<const Vertex> b,
                                                QuadBounds& bounds) {
  const std::size_t na = a.size() / kVerticesPerQuad;
  const std::size_t nb = b.size() / kVerticesPerQuad;
  // Most sub-layers of a frame are those of the last one: one comparison
  // of the whole instead of one per quad.
  if (na == nb && (na == 0 || std::memcmp(a.data(), b.data(), na * kVerticesPerQuad * sizeof(Vertex)) == 0)) {
    // A common start covering all quads leaves drawn an empty range to copy.
    return {na, 0};
  }
  std::size_t start = 0;
  while (start < na && start < nb && same(quad_at(a, start), quad_at(b, start))) ++start;
  std::size_t end = 0;
  // Bounding start + end keeps a quad from being counted at both ends. From A B C D to A B X D,
  // start is 2 and end is 1, so the boxes of C and X are added; from A A to A, start is 1, end
  // stays 0 and the dropped A is added.
  while (start + end < na && start + end < nb &&
         same(quad_at(a, na - 1 - end), quad_at(b, nb - 1 - end))) {
    ++end;
  }
  for (std::size_t q = start; q + end < na; ++q) bounds.add(quad_at(a, q));
  for (std::size_t q = start; q + end < nb; ++q) bounds.add(quad_at(b, q));
  return {start, end};
}

}  // namespace

void quad_indices_within(std::span<const Vertex> vertices, const PixelBox& box, int width, int height,
                         std::vector<std::uint32_t>& out) {
  out.clear();
  const std::size_t quads = vertices.size() / kVerticesPerQuad;
  for (std::size_t q = 0; q < quads; ++q) {
    if (quad_within(quad_at(vertices, q), box, width, height)) {
      const auto v = static_cast<std::uint32_t>(q * kVerticesPerQuad);
      // Two triangles sharing the edge v + 1, v + 2. Quads keep their order, so overlapping ones
      // still blend alike.
      out.insert(out.end(), {v, v + 1, v + 2, v + 1, v + 2, v + 3});
    }
  }
}

std::vector<std::uint32_t> quad_indices_within(std::span<const Vertex> vertices, const PixelBox& box,
                                               int width, int height) {
  std::vector<std::uint32_t> out;
  quad_indices_within(vertices, box, width, height, out);
  return out;
}

std::array<std::int32_t, 4> swap_damage(const PixelBox& box, int height) {
  // The one pixel is the window's top-left; max keeps y from going negative at height 0.
  if (box.empty()) return {0, std::max(height - 1, 0), 1, 1};
  // Flips y: rows 20 to 50 of a window 100 high give y 50 and height 30.
  return {box.left, height - box.bottom, box.right - box.left, box.bottom - box.top};
}

FrameView FrameSnapshot::view() const {
  // The view's spans point into this snapshot, so it must outlive them with its vertices
  // unchanged.
  FrameView out{width, height, text_hsb, lcd, atlas_generation, {}};
  out.sub_layers.reserve(sub_layers.size());
  for (const SubLayer& layer : sub_layers) out.sub_layers.push_back({layer.slot, layer.vertices});
  return out;
}

std::optional<PixelBox> FrameDamage::compare(const FrameView& next) {
  // Cleared first, so that an early return, even with common_ half filled, makes drawn copy the
  // whole frame.
  compared_ = false;
  if (!last_) return std::nullopt;
  const FrameSnapshot& last = *last_;
  if (last.width != next.width || last.height != next.height || last.text_hsb != next.text_hsb ||
      last.lcd != next.lcd || last.atlas_generation != next.atlas_generation ||
      last.sub_layers.size() != next.sub_layers.size()) {
    return std::nullopt;
  }
  QuadBounds bounds;
  common_.resize(next.sub_layers.size());
  for (std::size_t i = 0; i < next.sub_layers.size(); ++i) {
    if (last.sub_layers[i].slot != next.sub_layers[i].slot) return std::nullopt;
    const auto [start, end] = add_changes(last.sub_layers[i].vertices, next.sub_layers[i].vertices, bounds);
    common_[i] = {start, end};
  }
  // Set before the empty-box returns too: the counts are complete by now.
  compared_ = true;
  if (!(bounds.left <= bounds.right)) return PixelBox{};
  // Positions count from the window's centre; a pixel more on each side
  // covers rounding and the reach of filtered edges.
  const float cx = static_cast<float>(next.width) / 2;
  const float cy = static_cast<float>(next.height) / 2;
  const auto clamp = [](float v, int limit) {
    // Converting a non-finite or out-of-range float to int is undefined, hence this test and the
    // clamp. Negative infinity gives 0; positive infinity and NaN give the limit.
    if (!std::isfinite(v)) return v < 0 ? 0 : limit;
    return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(limit)));
  };
  // In a window 800 wide, bounds from -10.5 to 10.5 become 389.5 to 410.5, and the box runs from
  // 388 to 412.
  PixelBox box{clamp(std::floor(bounds.left + cx) - 1, next.width),
               clamp(std::floor(bounds.top + cy) - 1, next.height),
               clamp(std::ceil(bounds.right + cx) + 1, next.width),
               clamp(std::ceil(bounds.bottom + cy) + 1, next.height)};
  // Changes wholly outside the window clamp to a box without area, returned as the default box.
  if (box.empty()) return PixelBox{};
  return box;
}

void FrameDamage::drawn(const FrameView& frame) {
  // The size checks keep the indexing of common_ below in range.
  const bool compared = compared_ && last_ && common_.size() == frame.sub_layers.size() &&
                        last_->sub_layers.size() == frame.sub_layers.size();
  compared_ = false;
  if (!last_) last_.emplace();
  FrameSnapshot& last = *last_;
  last.width = frame.width;
  last.height = frame.height;
  last.text_hsb = frame.text_hsb;
  last.lcd = frame.lcd;
  last.atlas_generation = frame.atlas_generation;
  last.sub_layers.resize(frame.sub_layers.size());
  for (std::size_t i = 0; i < frame.sub_layers.size(); ++i) {
    std::vector<Vertex>& kept = last.sub_layers[i].vertices;
    const std::span<const Vertex> next = frame.sub_layers[i].vertices;
    last.sub_layers[i].slot = frame.sub_layers[i].slot;
    // With a different number of quads the common end sits at another offset in the kept vertices,
    // so they are replaced whole.
    if (!compared || kept.size() != next.size()) {
      kept.assign(next.begin(), next.end());
      continue;
    }
    // The same number of quads: all but the common start and end are copied.
    const std::size_t quads = next.size() / kVerticesPerQuad;
    // With 10 quads of which only quad 4 changed, start is 4 and end is 5, so just the range from
    // 4 up to 5 is copied.
    const std::size_t first = common_[i].start;
    const std::size_t end = quads - common_[i].end;
    if (first < end) {
      std::copy(next.begin() + static_cast<std::ptrdiff_t>(first * kVerticesPerQuad),
                next.begin() + static_cast<std::ptrdiff_t>(end * kVerticesPerQuad),
                kept.begin() + static_cast<std::ptrdiff_t>(first * kVerticesPerQuad));
    }
  }
}

}  // namespace gui::render
