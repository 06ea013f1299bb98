#pragma once

// Quads recorded in memory, one list per sub-layer in allocation order: a
// rendered line keeps them so that it can be replayed on later frames
// without being shaped again.
//
//   HeapQuadAllocator line;
//   render_line_into(line);        // through the QuadAllocator interface
//   line.apply_to(mapped_layer);   // every later frame

#include <array>
#include <memory>
#include <vector>

#include "gui/render/quad-allocator.h"

namespace gui::render {

class HeapQuadAllocator final : public QuadAllocator {
 public:
  // A new zero quad at the end of the sub-layer's list.
  Quad allocate(std::size_t sub_layer) override;
  void append_recorded(std::size_t sub_layer, const HeapQuad& quad) override;

  // Replays sub-layers 0, 1, 2 in recorded order into `target`, and records
  // its own duration in "quad_buffer_apply".
  void apply_to(QuadAllocator& target) const;

  const std::vector<std::unique_ptr<HeapQuad>>& sub_layer(std::size_t index) const;
  std::size_t quad_count() const;

 private:
  // Boxed, so a Quad handed out stays valid while the list grows.
  std::array<std::vector<std::unique_ptr<HeapQuad>>, kSubLayerCount> layers_;
};

}  // namespace gui::render
