#pragma once

// One z-ordered layer of quads with its three sub-layers (0 backgrounds and
// block cursors, 1 glyphs, 2 bar cursors, dividers and images above text).
// A paint pass maps it once and allocates quads through the MappedLayer.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "errors/error.h"
#include "gui/render/quad-allocator.h"
#include "gui/render/vertex-buffer-set.h"

namespace gui::render {

inline constexpr std::size_t kSmallSubLayerQuads = 32;

class MappedLayer;

class RenderLayer {
 public:
  // Sub-layers of 32, `quads` and 32 quads.
  static errors::Result<std::shared_ptr<RenderLayer>> create(std::shared_ptr<RenderContext> context,
                                                             std::size_t quads, std::int8_t zindex);

  // Maps sub-layers 0, 1 and 2 in that order; the mapping holds the layer.
  MappedLayer map_quads();

  std::int8_t zindex() const { return zindex_; }
  VertexBufferSet& sub_layer(std::size_t index);
  const VertexBufferSet& sub_layer(std::size_t index) const;
  void reset_quads();
  const std::shared_ptr<RenderContext>& context() const { return context_; }

 private:
  friend class LayerList;
  friend class MappedLayer;
  RenderLayer(std::shared_ptr<RenderContext> context, std::array<VertexBufferSet, kSubLayerCount> vb,
              std::int8_t zindex)
      : context_(std::move(context)), vb_(std::move(vb)), zindex_(zindex) {}

  std::shared_ptr<RenderContext> context_;
  std::array<VertexBufferSet, kSubLayerCount> vb_;
  std::int8_t zindex_;
  bool mapped_ = false;
};

// A layer mapped for one paint pass: quads land straight in GPU memory.
class MappedLayer final : public QuadAllocator {
 public:
  explicit MappedLayer(RenderLayer& layer);
  ~MappedLayer() override;
  MappedLayer(MappedLayer&&) noexcept;
  MappedLayer(const MappedLayer&) = delete;
  MappedLayer& operator=(const MappedLayer&) = delete;
  MappedLayer& operator=(MappedLayer&&) = delete;

  Quad allocate(std::size_t sub_layer) override;
  void append_recorded(std::size_t sub_layer, const HeapQuad& quad) override;
  void append_recorded_run(std::size_t sub_layer, const std::deque<HeapQuad>& quads,
                           std::uint64_t serial) override;
  MappedSubLayer& sub_layer(std::size_t index);

 private:
  RenderLayer* layer_;
  // In place: a frame maps each of its layers, and a list on the heap cost
  // an allocation for each.
  std::array<std::optional<MappedSubLayer>, kSubLayerCount> subs_;
};

}  // namespace gui::render
