#pragma once

// The part of the window a frame changes, found by comparing its quads with
// those of the frame drawn before: per sub-layer, the quads after the common
// start and before the common end differ, and their boxes (old and new) make
// the damage. Everything else about a frame (its size, the uniforms, the
// atlas, which sub-layers there are) must match, or the whole window is
// drawn. Drawing all quads clipped to the damage, over what the last frame
// left, gives the same pixels as drawing the whole frame.
//
//   FrameSnapshot next = ...;                  // taken before drawing
//   auto box = damage.compare(next);           // none: draw everything
//   draw(box); damage.drawn(std::move(next));

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "gui/render/vertex.h"

namespace gui::render {

// Window pixels, y down; right and bottom are outside the box.
struct PixelBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

struct FrameSnapshot {
  struct SubLayer {
    // The z-index and sub-layer number, in drawing order.
    int slot = 0;
    std::vector<Vertex> vertices;
  };

  int width = 0;
  int height = 0;
  std::array<float, 3> text_hsb{1, 1, 1};
  bool lcd = false;
  std::uint64_t atlas_generation = 0;
  std::vector<SubLayer> sub_layers;
};

// The indices (two triangles each, as the sub-layers' index buffers have
// them) of the quads in `vertices` that reach into `box` of a window
// `width`×`height`: drawing only those under a scissor of `box` gives the
// same pixels as drawing them all, without the rest's vertex work.
std::vector<std::uint32_t> quad_indices_within(std::span<const Vertex> vertices, const PixelBox& box,
                                               int width, int height);
// The same into `out`, whose storage is kept from frame to frame.
void quad_indices_within(std::span<const Vertex> vertices, const PixelBox& box, int width, int height,
                         std::vector<std::uint32_t>& out);
// Whether the quad of `vertices` reaches into `box` of a window `width`×`height`.
bool quad_within(std::span<const Vertex, kVerticesPerQuad> vertices, const PixelBox& box, int width,
                 int height);

// `box` as a swap's damage: x, y, width, height from the bottom-left corner
// of a window `height` pixels high; at least one pixel (an empty list would
// mean the whole window).
std::array<std::int32_t, 4> swap_damage(const PixelBox& box, int height);

class FrameDamage {
 public:
  // Where `next` differs from the frame drawn last, within the window (an
  // empty box when nothing does); none when the whole window is to be drawn.
  std::optional<PixelBox> compare(const FrameSnapshot& next) const;
  void drawn(FrameSnapshot frame) {
    if (last_) spare_ = std::move(*last_);
    last_ = std::move(frame);
  }
  // The next frame is drawn whole (the pixels left behind are unknown).
  void forget() {
    if (last_) spare_ = std::move(*last_);
    last_.reset();
  }
  // The storage of a frame no longer compared with, for the next snapshot
  // to be taken into: a frame's vertices then need no new allocations.
  FrameSnapshot take_spare() { return std::move(spare_); }

 private:
  std::optional<FrameSnapshot> last_;
  FrameSnapshot spare_;
};

}  // namespace gui::render
