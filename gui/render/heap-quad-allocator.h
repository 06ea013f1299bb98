#pragma once

// Quads recorded in memory, one list per sub-layer in allocation order: a
// rendered line keeps them so that it can be replayed on later frames
// without being shaped again.
//
//   HeapQuadAllocator line;
//   render_line_into(line);        // through the QuadAllocator interface
//   line.apply_to(mapped_layer);   // every later frame

#include <array>
#include <deque>

#include "gui/render/quad-allocator.h"

namespace gui::render {

class HeapQuadAllocator final : public QuadAllocator {
 public:
  // A new zero quad at the end of the sub-layer's list.
  Quad allocate(std::size_t sub_layer) override;
  void append_recorded(std::size_t sub_layer, const HeapQuad& quad) override;

  // Replays sub-layers 0, 1, 2 in recorded order into `target`, and records
  // its own duration in "quad_buffer_apply". Each sub-layer goes as one run
  // named by a serial that no other content ever has.
  void apply_to(QuadAllocator& target) const;

  const std::deque<HeapQuad>& sub_layer(std::size_t index) const;
  std::size_t quad_count() const;

 private:
  // A deque, so a Quad handed out stays valid while the list grows, and the
  // quads lie in a few blocks rather than one allocation each.
  std::array<std::deque<HeapQuad>, kSubLayerCount> layers_;
  // Names the current content; 0 until a replay needs a name, and again
  // after every change (a Quad handed out may still be written to, so
  // handing one out counts as a change).
  mutable std::uint64_t serial_ = 0;
};

}  // namespace gui::render
