#include "gui/render/frame-memo.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

// Header-only use: nothing to link.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace gui::render {

namespace {

// The hash's input gathered in a buffer and handed over in large pieces:
// each update of the hash costs some 70 instructions whatever its size, and
// a key is made of a few dozen small fields and quads. The stream hashed is
// the same however it is cut.
class StagedHash {
 public:
  StagedHash() { XXH3_128bits_reset(&state_); }

  template <class T>
  void add(const T& value) {
    add_bytes(&value, sizeof value);
  }
  void add_bytes(const void* data, std::size_t size) {
    if (size > kSize - used_) flush();
    if (size >= kSize) {
      XXH3_128bits_update(&state_, data, size);
      return;
    }
    std::memcpy(staged_.data() + used_, data, size);
    used_ += size;
  }
  XXH128_hash_t digest() {
    flush();
    return XXH3_128bits_digest(&state_);
  }

 private:
  static constexpr std::size_t kSize = 2048;
  void flush() {
    if (used_ > 0) XXH3_128bits_update(&state_, staged_.data(), used_);
    used_ = 0;
  }
  XXH3_state_t state_;
  std::array<std::byte, kSize> staged_;
  std::size_t used_ = 0;
};

}  // namespace

std::optional<FrameMemoKey> FrameMemo::key_of(const FrameView& frame, const PixelBox& box,
                                              std::uint64_t atlas_writes) {
  const auto area = static_cast<std::size_t>(box.right - box.left) * static_cast<std::size_t>(box.bottom - box.top);
  if (box.empty() || area > kMaxPixels) return std::nullopt;
  StagedHash hash;
  hash.add(box);
  hash.add(frame.width);
  hash.add(frame.height);
  hash.add(frame.text_hsb);
  hash.add(frame.lcd);
  hash.add(frame.atlas_generation);
  hash.add(atlas_writes);
  for (const FrameView::SubLayer& layer : frame.sub_layers) {
    hash.add(layer.slot);
    // The count follows the quads: read from the end, the stream still
    // tells each sub-layer's quads apart, and no list of them is made.
    std::size_t quads = 0;
    const std::size_t total = layer.vertices.size() / kVerticesPerQuad;
    for (std::size_t q = 0; q < total; ++q) {
      const std::span<const Vertex, kVerticesPerQuad> quad(layer.vertices.data() + q * kVerticesPerQuad,
                                                           kVerticesPerQuad);
      if (!quad_within(quad, box, frame.width, frame.height)) continue;
      hash.add_bytes(quad.data(), quad.size_bytes());
      ++quads;
    }
    hash.add(quads);
  }
  const XXH128_hash_t digest = hash.digest();
  return FrameMemoKey{digest.low64, digest.high64, box};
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
