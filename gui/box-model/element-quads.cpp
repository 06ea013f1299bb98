/*
 * Replays recorded quads into the render layers: both apply_to overloads share apply_layers, which
 * goes through the map from the lowest z-index to the highest, negative ones first.
 */
#include "gui/box-model/element-quads.h"

namespace gui::box_model {

render::RenderResult<void> ElementQuads::apply_to(render_state::RenderState& state) const {
  return apply_layers(state, nullptr);
}

render::RenderResult<void> ElementQuads::apply_to(render_state::RenderState& state,
                                                  render::QuadAllocator& layer0) const {
  return apply_layers(state, &layer0);
}

render::RenderResult<void> ElementQuads::apply_layers(render_state::RenderState& state,
                                                      render::QuadAllocator* layer0) const {
  for (const auto& [zindex, quads] : layers_) {
    if (zindex == 0 && layer0 != nullptr) {
      quads.apply_to(*layer0);
      continue;
    }
    // Failing to get a layer ends the replay at once, with the quads of lower z-indices already
    // appended.
    auto layer = state.layer_for_zindex(zindex);
    if (!layer) return std::unexpected(render::RenderError(std::move(layer.error())));
    render::MappedLayer mapped = (*layer)->map_quads();
    quads.apply_to(mapped);
  }
  return {};
}

std::size_t ElementQuads::quad_count() const {
  std::size_t count = 0;
  for (const auto& [zindex, quads] : layers_) count += quads.quad_count();
  return count;
}

}  // namespace gui::box_model
