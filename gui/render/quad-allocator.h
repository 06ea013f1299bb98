#pragma once

// The handle through which painting code obtains quads: over a mapped render
// layer (quads land in GPU memory) or over a HeapQuadAllocator (quads are
// recorded for replay). Sub-layer 0 lies under 1, which lies under 2; any
// other index stops the program.

#include <cstddef>
#include <cstdint>
#include <deque>

#include "gui/render/quad.h"

namespace gui::render {

inline constexpr std::size_t kSubLayerCount = 3;

class QuadAllocator {
 public:
  virtual ~QuadAllocator() = default;
  virtual Quad allocate(std::size_t sub_layer) = 0;
  // Replay of one recorded quad onto the sub-layer.
  virtual void append_recorded(std::size_t sub_layer, const HeapQuad& quad) = 0;
  // Replay of recorded quads whose content `serial` names, which a target
  // may use to skip writing what it holds already from the last pass.
  virtual void append_recorded_run(std::size_t sub_layer, const std::deque<HeapQuad>& quads,
                                   std::uint64_t serial) {
    (void)serial;
    for (const HeapQuad& quad : quads) append_recorded(sub_layer, quad);
  }
};

// Stops the program for a sub-layer index other than 0, 1 or 2.
void check_sub_layer(std::size_t sub_layer);

}  // namespace gui::render
