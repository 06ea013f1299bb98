/*
 * Keeps quads in one list per sub-layer and hands each list on as a single run under a content
 * serial. Both ways of recording set the serial back to 0 and the next replay draws a fresh one,
 * so replaying unchanged content repeats the serial it used before.
 */
#include "gui/render/heap-quad-allocator.h"

#include <atomic>
#include <chrono>

#include "errors/panic.h"
#include "metrics/recorder.h"

namespace gui::render {

void check_sub_layer(std::size_t sub_layer) {
  if (sub_layer >= kSubLayerCount) errors::panicf("invalid sub-layer index {}", sub_layer);
}

namespace {

std::uint64_t next_serial() {
  // Shared by the whole process and counted from 1, which leaves 0 free to mean unnamed.
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

}  // namespace

Quad HeapQuadAllocator::allocate(std::size_t sub_layer) {
  check_sub_layer(sub_layer);
  serial_ = 0;
  return Quad(layers_[sub_layer].emplace_back());
}

void HeapQuadAllocator::append_recorded(std::size_t sub_layer, const HeapQuad& quad) {
  check_sub_layer(sub_layer);
  serial_ = 0;
  layers_[sub_layer].push_back(quad);
}

void HeapQuadAllocator::apply_to(QuadAllocator& target) const {
  const auto start = std::chrono::steady_clock::now();
  if (serial_ == 0) serial_ = next_serial();
  for (std::size_t sub_layer = 0; sub_layer < kSubLayerCount; ++sub_layer) {
    if (!layers_[sub_layer].empty()) target.append_recorded_run(sub_layer, layers_[sub_layer], serial_);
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
  // Names the three sub-layers outright, so it must change along with kSubLayerCount.
  return layers_[0].size() + layers_[1].size() + layers_[2].size();
}

}  // namespace gui::render
