#pragma once

// The quads of an element tree, recorded per z-index so that they can be
// drawn again on later frames without walking the tree: render_element
// records into one and replays it at once; the fancy tab bar keeps its
// recording while nothing it was drawn from changes.
//
//   ElementQuads quads;
//   record_element(window, element, nullptr, quads);
//   quads.apply_to(state);   // this frame and every later one

#include <cstdint>
#include <map>

#include "gui/render/heap-quad-allocator.h"
#include "gui/render/render-error.h"
#include "gui/render-state/render-state.h"

namespace gui::box_model {

class ElementQuads {
 public:
  // The recording of one z-index; stays valid while this lives.
  render::QuadAllocator& layer(std::int8_t zindex) { return layers_[zindex]; }

  // Appends every recorded quad to the render layer of its z-index, each
  // layer mapped once.
  render::RenderResult<void> apply_to(render_state::RenderState& state) const;
  // The same while a paint pass holds layer 0 mapped as `layer0`: the
  // quads of z-index 0 go there.
  render::RenderResult<void> apply_to(render_state::RenderState& state, render::QuadAllocator& layer0) const;

  std::size_t quad_count() const;

 private:
  render::RenderResult<void> apply_layers(render_state::RenderState& state, render::QuadAllocator* layer0) const;

  std::map<std::int8_t, render::HeapQuadAllocator> layers_;
};

}  // namespace gui::box_model
