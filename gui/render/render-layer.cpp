/*
 * Builds a layer from three vertex buffer sets and opens it for writing through a MappedLayer, of
 * which one may be live at a time. Mapping sets the layer's mapped_ flag and maps the sub-layers;
 * allocations and replays then go to the sub-layer named by a checked index. Destroying the handle
 * clears the flag. The handle keeps a plain pointer, so the layer must outlive it.
 */
#include "gui/render/render-layer.h"

#include "errors/panic.h"

namespace gui::render {

errors::Result<std::shared_ptr<RenderLayer>> RenderLayer::create(std::shared_ptr<RenderContext> context,
                                                                 std::size_t quads, std::int8_t zindex) {
  // The sets are made before the layer exists, so a failure returns early and leaves no half-built
  // layer.
  auto under = VertexBufferSet::create(*context, kSmallSubLayerQuads);
  if (!under) return std::unexpected(std::move(under.error()));
  auto middle = VertexBufferSet::create(*context, quads);
  if (!middle) return std::unexpected(std::move(middle.error()));
  auto over = VertexBufferSet::create(*context, kSmallSubLayerQuads);
  if (!over) return std::unexpected(std::move(over.error()));
  std::array<VertexBufferSet, kSubLayerCount> vb = {std::move(*under), std::move(*middle),
                                                    std::move(*over)};
  // The constructor is private, which rules out make_shared. The context is moved only now, after
  // its last use above.
  return std::shared_ptr<RenderLayer>(new RenderLayer(std::move(context), std::move(vb), zindex));
}

MappedLayer RenderLayer::map_quads() { return MappedLayer(*this); }

VertexBufferSet& RenderLayer::sub_layer(std::size_t index) {
  check_sub_layer(index);
  return vb_[index];
}

const VertexBufferSet& RenderLayer::sub_layer(std::size_t index) const {
  check_sub_layer(index);
  return vb_[index];
}

void RenderLayer::reset_quads() {
  for (auto& set : vb_) set.reset_next_quad();
}

MappedLayer::MappedLayer(RenderLayer& layer) : layer_(&layer) {
  // Two live mappings of one layer would hand out the same quads twice.
  if (layer.mapped_) errors::panic("render layer is already mapped");
  layer.mapped_ = true;
  for (std::size_t index = 0; index < kSubLayerCount; ++index) subs_[index].emplace(layer.vb_[index]);
}

MappedLayer::~MappedLayer() {
  // The pointer is null in a handle that was moved from, so only the current holder releases the
  // layer.
  if (layer_ != nullptr) layer_->mapped_ = false;
}

// Clearing the source's pointer keeps its destructor from marking the layer unmapped while the new
// handle still writes to it.
MappedLayer::MappedLayer(MappedLayer&& other) noexcept
    : layer_(std::exchange(other.layer_, nullptr)), subs_(std::move(other.subs_)) {}

Quad MappedLayer::allocate(std::size_t sub_layer) {
  check_sub_layer(sub_layer);
  return Quad(subs_[sub_layer]->allocate());
}

void MappedLayer::append_recorded(std::size_t sub_layer, const HeapQuad& quad) {
  check_sub_layer(sub_layer);
  subs_[sub_layer]->append(quad);
}

void MappedLayer::append_recorded_run(std::size_t sub_layer, const std::deque<HeapQuad>& quads,
                                      std::uint64_t serial) {
  check_sub_layer(sub_layer);
  subs_[sub_layer]->append_run(quads, serial);
}

MappedSubLayer& MappedLayer::sub_layer(std::size_t index) {
  check_sub_layer(index);
  return *subs_[index];
}

}  // namespace gui::render
