#include "gui/render/heap-quad-allocator.h"

#include <chrono>

#include "errors/panic.h"
#include "metrics/recorder.h"

namespace gui::render {

void check_sub_layer(std::size_t sub_layer) {
  if (sub_layer >= kSubLayerCount) errors::panicf("invalid sub-layer index {}", sub_layer);
}

Quad HeapQuadAllocator::allocate(std::size_t sub_layer) {
  check_sub_layer(sub_layer);
  return Quad(layers_[sub_layer].emplace_back());
}

void HeapQuadAllocator::append_recorded(std::size_t sub_layer, const HeapQuad& quad) {
  check_sub_layer(sub_layer);
  layers_[sub_layer].push_back(quad);
}

void HeapQuadAllocator::apply_to(QuadAllocator& target) const {
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t sub_layer = 0; sub_layer < kSubLayerCount; ++sub_layer) {
    for (const HeapQuad& quad : layers_[sub_layer]) target.append_recorded(sub_layer, quad);
  }
  metrics::record_histogram(
      "quad_buffer_apply",
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

const std::deque<HeapQuad>& HeapQuadAllocator::sub_layer(std::size_t index) const {
  check_sub_layer(index);
  return layers_[index];
}

std::size_t HeapQuadAllocator::quad_count() const {
  return layers_[0].size() + layers_[1].size() + layers_[2].size();
}

}  // namespace gui::render
