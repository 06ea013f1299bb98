#include "gui/render/frame-memo.h"

#include <algorithm>

// Header-only use: nothing to link.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace gui::render {

std::optional<FrameMemoKey> FrameMemo::key_of(const FrameView& frame, const PixelBox& box,
                                              std::uint64_t atlas_writes) {
  const auto area = static_cast<std::size_t>(box.right - box.left) * static_cast<std::size_t>(box.bottom - box.top);
  if (box.empty() || area > kMaxPixels) return std::nullopt;
  XXH3_state_t state;
  XXH3_128bits_reset(&state);
  const auto add = [&](const auto& value) { XXH3_128bits_update(&state, &value, sizeof value); };
  add(box);
  add(frame.width);
  add(frame.height);
  add(frame.text_hsb);
  add(frame.lcd);
  add(frame.atlas_generation);
  add(atlas_writes);
  for (const FrameView::SubLayer& layer : frame.sub_layers) {
    add(layer.slot);
    // The count follows the quads: read from the end, the stream still
    // tells each sub-layer's quads apart, and no list of them is made.
    std::size_t quads = 0;
    const std::size_t total = layer.vertices.size() / kVerticesPerQuad;
    for (std::size_t q = 0; q < total; ++q) {
      const std::span<const Vertex, kVerticesPerQuad> quad(layer.vertices.data() + q * kVerticesPerQuad,
                                                           kVerticesPerQuad);
      if (!quad_within(quad, box, frame.width, frame.height)) continue;
      XXH3_128bits_update(&state, quad.data(), quad.size_bytes());
      ++quads;
    }
    add(quads);
  }
  const XXH128_hash_t hash = XXH3_128bits_digest(&state);
  return FrameMemoKey{hash.low64, hash.high64, box};
}

const std::vector<std::uint32_t>* FrameMemo::find(const FrameMemoKey& key) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
  if (it == entries_.end()) return nullptr;
  std::rotate(entries_.begin(), it, it + 1);
  ++hits_;
  return &entries_.front().pixels;
}

void FrameMemo::remember(const FrameMemoKey& key, std::vector<std::uint32_t> pixels) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
  if (it != entries_.end()) entries_.erase(it);
  if (entries_.size() >= kEntries) entries_.pop_back();
  entries_.insert(entries_.begin(), Entry{key, std::move(pixels)});
}

}  // namespace gui::render
