#pragma once

// The part of the window a frame changes, found by comparing its quads with
// those of the frame drawn before: per sub-layer, the quads after the common
// start and before the common end differ, and their boxes (old and new) make
// the damage. Everything else about a frame (its size, the uniforms, the
// atlas, which sub-layers there are) must match, or the whole window is
// drawn. Drawing all quads clipped to the damage, over what the last frame
// left, gives the same pixels as drawing the whole frame.
//
//   FrameView next = ...;                      // the sub-layers before drawing
//   auto box = damage.compare(next);           // none: draw everything
//   draw(box); damage.drawn(next);

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "gui/render/quad-bounds.h"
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

// A frame as drawn: its vertices seen where the sub-layers keep them.
struct FrameView {
  struct SubLayer {
    // The z-index and sub-layer number, in drawing order.
    int slot = 0;
    std::span<const Vertex> vertices;
  };

  int width = 0;
  int height = 0;
  std::array<float, 3> text_hsb{1, 1, 1};
  bool lcd = false;
  std::uint64_t atlas_generation = 0;
  std::vector<SubLayer> sub_layers;
};

// A frame with vertices of its own.
struct FrameSnapshot {
  struct SubLayer {
    int slot = 0;
    std::vector<Vertex> vertices;
  };

  int width = 0;
  int height = 0;
  std::array<float, 3> text_hsb{1, 1, 1};
  bool lcd = false;
  std::uint64_t atlas_generation = 0;
  std::vector<SubLayer> sub_layers;

  FrameView view() const;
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
// Inline: a frame's memo key and its partial draw ask it of every quad.
inline bool quad_within(std::span<const Vertex, kVerticesPerQuad> vertices, const PixelBox& box, int width,
                        int height) {
  const float cx = static_cast<float>(width) / 2;
  const float cy = static_cast<float>(height) / 2;
  QuadBounds b;
  b.add(vertices);
  return b.left + cx < static_cast<float>(box.right) && b.right + cx > static_cast<float>(box.left) &&
         b.top + cy < static_cast<float>(box.bottom) && b.bottom + cy > static_cast<float>(box.top);
}

// `box` as a swap's damage: x, y, width, height from the bottom-left corner
// of a window `height` pixels high; at least one pixel (an empty list would
// mean the whole window).
std::array<std::int32_t, 4> swap_damage(const PixelBox& box, int height);

class FrameDamage {
 public:
  // Where `next` differs from the frame drawn last, within the window (an
  // empty box when nothing does); none when the whole window is to be drawn.
  std::optional<PixelBox> compare(const FrameView& next);
  std::optional<PixelBox> compare(const FrameSnapshot& next) { return compare(next.view()); }
  // `frame` is kept as the frame drawn last. Given the frame compared just
  // before, unchanged, only the quads found to differ are copied: a
  // blinking cursor's frame copies its cell, not the screen.
  void drawn(const FrameView& frame);
  void drawn(const FrameSnapshot& frame) { drawn(frame.view()); }
  // The next frame is drawn whole (the pixels left behind are unknown).
  void forget() {
    last_.reset();
    compared_ = false;
  }

 private:
  std::optional<FrameSnapshot> last_;
  // Per sub-layer of the frame compared last: how many quads its start and
  // its end have in common with the frame drawn last.
  struct Common {
    std::size_t start = 0;
    std::size_t end = 0;
  };
  std::vector<Common> common_;
  bool compared_ = false;
};

}  // namespace gui::render
