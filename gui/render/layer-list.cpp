/*
 * Creates a window's layers on demand and enlarges their vertex buffers once a pass has shown how
 * many quads it wanted. A sub-layer's next_quad may end up above its capacity, and grow_sub_layers
 * sizes a new buffer set from that figure. The old quads are not copied over, so a pass has to be
 * painted again after growth.
 */
#include "gui/render/layer-list.h"

#include <algorithm>

#include "gui/render/log-targets.h"
#include "logging/log.h"

namespace gui::render {

errors::Result<LayerList> LayerList::create(std::shared_ptr<RenderContext> context) {
  LayerList list(context);
  auto main = RenderLayer::create(std::move(context), kMainLayerQuads, 0);
  if (!main) return std::unexpected(std::move(main.error()));
  list.layers_.push_back(std::move(*main));
  return list;
}

errors::Result<std::shared_ptr<RenderLayer>> LayerList::layer_for_zindex(std::int8_t zindex) {
  for (const auto& layer : layers_) {
    if (layer->zindex() == zindex) return layer;
  }
  auto layer = RenderLayer::create(context_, kLaterLayerQuads, zindex);
  if (!layer) return std::unexpected(std::move(layer.error()));
  layers_.push_back(*layer);
  // New layers are appended, so ascending z-index order is restored here; only shared pointers
  // move, and layers handed out earlier stay valid.
  std::stable_sort(layers_.begin(), layers_.end(),
                   [](const auto& a, const auto& b) { return a->zindex() < b->zindex(); });
  return *layer;
}

errors::Result<bool> LayerList::grow_sub_layers() {
  bool grew = false;
  for (const auto& layer : layers_) {
    for (auto& set : layer->vb_) {
      const std::size_t needed = set.next_quad();
      if (needed <= set.capacity()) continue;
      // Rounds up to a multiple of 128; the mask works because the step is a power of two. For
      // 1025 quads, 1025 + 127 is 1152, already a multiple.
      const std::size_t capacity = (needed + kGrowthStep - 1) & ~(kGrowthStep - 1);
      auto replacement = VertexBufferSet::create(*context_, capacity);
      // Sets enlarged before a failure keep their new size.
      if (!replacement) {
        return std::unexpected(std::move(replacement.error())
                                   .add_context(fmt::format("Failed to allocate {} quads (needed {})",
                                                            capacity, needed)));
      }
      set = std::move(*replacement);
      logging::trace(kRenderTarget, "Allocated {} quads (needed {})", capacity, needed);
      grew = true;
    }
  }
  return grew;
}

bool LayerList::any_overflowed() const {
  return std::ranges::any_of(layers_, [](const auto& layer) {
    return std::ranges::any_of(layer->vb_, [](const VertexBufferSet& set) { return set.overflowed(); });
  });
}

void LayerList::reset_quads() {
  for (const auto& layer : layers_) layer->reset_quads();
}

}  // namespace gui::render
