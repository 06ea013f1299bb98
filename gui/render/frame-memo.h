#pragma once

// Pixels of small boxes of the window drawn before, found again by what was
// drawn there. A blinking cursor goes through the same few frames in every
// cycle: from the second cycle on, its cell's pixels come from here instead
// of being drawn and read back, which on a software renderer is most of
// what an idle window costs. The key covers all that the box's pixels
// depend on: the box, the frame's size and text uniforms, the atlas (its
// generation and how often it was written) and the vertices of every quad
// that reaches the box. A box is drawn from scratch (cleared, then those
// quads), so what lay there before does not count.
//
//   auto key = FrameMemo::key_of(snapshot, box, atlas_writes);
//   if (const auto* pixels = key ? memo.find(*key) : nullptr) send(*pixels);
//   else { draw(box); memo.remember(*key, read_back(box)); }

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "gui/render/frame-damage.h"

namespace gui::render {

struct FrameMemoKey {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  PixelBox box;
  friend bool operator==(const FrameMemoKey&, const FrameMemoKey&) = default;
};

class FrameMemo {
 public:
  // Boxes of at most this many pixels are kept (a cursor's cell at any
  // usual size), and this many of them, the least recently used going first.
  static constexpr std::size_t kMaxPixels = 64 * 64;
  static constexpr std::size_t kEntries = 32;

  // None for a box too large to keep.
  static std::optional<FrameMemoKey> key_of(const FrameView& frame, const PixelBox& box,
                                            std::uint64_t atlas_writes);
  static std::optional<FrameMemoKey> key_of(const FrameSnapshot& frame, const PixelBox& box,
                                            std::uint64_t atlas_writes) {
    return key_of(frame.view(), box, atlas_writes);
  }

  // The pixels read back for `key` (rows from the top, 0xAARRGGBB).
  const std::vector<std::uint32_t>* find(const FrameMemoKey& key);
  void remember(const FrameMemoKey& key, std::vector<std::uint32_t> pixels);
  std::size_t hits() const { return hits_; }

 private:
  struct Entry {
    FrameMemoKey key;
    std::vector<std::uint32_t> pixels;
  };
  // Most recently used first.
  std::vector<Entry> entries_;
  std::size_t hits_ = 0;
};

}  // namespace gui::render
