#pragma once

// The render layers of one window, sorted by ascending z-index, at most one
// per z-index; layers are only ever added. After a paint pass,
// grow_sub_layers replaces every sub-layer that was handed more quads than
// it holds, in steps of 128 quads.

#include <cstdint>
#include <memory>
#include <vector>

#include "errors/error.h"
#include "gui/render/render-layer.h"

namespace gui::render {

inline constexpr std::size_t kMainLayerQuads = 1024;
inline constexpr std::size_t kLaterLayerQuads = 128;
inline constexpr std::size_t kGrowthStep = 128;

class LayerList {
 public:
  // The list with its first layer: z-index 0, 1024 quads in sub-layer 1.
  static errors::Result<LayerList> create(std::shared_ptr<RenderContext> context);

  // The layer of that z-index, made (128 quads in sub-layer 1) when missing;
  // a failure leaves the list unchanged.
  errors::Result<std::shared_ptr<RenderLayer>> layer_for_zindex(std::int8_t zindex);

  // True when a sub-layer grew; a failure names the capacity it asked for and
  // leaves that sub-layer as it was.
  errors::Result<bool> grow_sub_layers();

  // Whether any sub-layer was handed more quads than it holds: such a pass
  // wrote its excess over quad 0 and must not reach the screen.
  bool any_overflowed() const;
  void reset_quads();

  const std::vector<std::shared_ptr<RenderLayer>>& layers() const { return layers_; }

 private:
  explicit LayerList(std::shared_ptr<RenderContext> context) : context_(std::move(context)) {}

  std::shared_ptr<RenderContext> context_;
  std::vector<std::shared_ptr<RenderLayer>> layers_;
};

}  // namespace gui::render
