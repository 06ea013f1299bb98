#include "gui/render/frame-memo.h"

#include <algorithm>

// Header-only use: nothing to link.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace gui::render {

std::optional<FrameMemoKey> FrameMemo::key_of(const FrameSnapshot& frame, const PixelBox& box,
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
  for (const FrameSnapshot::SubLayer& layer : frame.sub_layers) {
    add(layer.slot);
    const std::vector<std::uint32_t> within = quad_indices_within(layer.vertices, box, frame.width, frame.height);
    const auto quads = within.size() / kIndicesPerQuad;
    add(quads);
    for (std::size_t q = 0; q < quads; ++q) {
      XXH3_128bits_update(&state, layer.vertices.data() + within[q * kIndicesPerQuad],
                          kVerticesPerQuad * sizeof(Vertex));
    }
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
