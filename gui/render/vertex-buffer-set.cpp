#include "gui/render/vertex-buffer-set.h"

#include <algorithm>
#include <cstring>

#include "errors/panic.h"
#include "gui/render/log-targets.h"
#include "gui/render/quad.h"
#include "logging/log.h"

namespace gui::render {

std::vector<std::uint32_t> quad_indices(std::size_t quads) {
  std::vector<std::uint32_t> indices;
  indices.reserve(quads * kIndicesPerQuad);
  for (std::size_t q = 0; q < quads; ++q) {
    const auto v = static_cast<std::uint32_t>(q * kVerticesPerQuad);
    indices.insert(indices.end(), {v, v + 1, v + 2, v + 1, v + 2, v + 3});
  }
  return indices;
}

std::span<Vertex> vertex_slice_mut(std::span<std::byte> mapping, std::size_t start, std::size_t end) {
  if (reinterpret_cast<std::uintptr_t>(mapping.data()) % alignof(float) != 0) {
    errors::panic("vertex mapping is not 4-byte aligned");
  }
  if (mapping.size() % sizeof(Vertex) != 0) {
    errors::panicf("vertex mapping of {} bytes is not a whole number of vertices", mapping.size());
  }
  const std::size_t count = mapping.size() / sizeof(Vertex);
  if (start > end || end > count) {
    errors::panicf("vertex range {}..{} outside a mapping of {} vertices", start, end, count);
  }
  // The buffer is storage for Vertex values; every field is a float, so any
  // bytes are a valid Vertex.
  return {reinterpret_cast<Vertex*>(mapping.data()) + start, end - start};
}

errors::Result<VertexBufferSet> VertexBufferSet::create(RenderContext& context, std::size_t quads) {
  VertexBufferSet set;
  set.capacity_ = quads;
  auto indices = context.index_buffer(quad_indices(quads));
  if (!indices) return std::unexpected(std::move(indices.error()));
  set.indices_ = std::move(*indices);
  for (auto& buf : set.bufs_) {
    auto made = context.vertex_buffer(quads);
    if (!made) return std::unexpected(std::move(made.error()));
    buf = std::move(*made);
  }
  logging::trace(kRenderTarget, "compute_vertices num_quads={}, allocated {} bytes", quads,
                 context.vertex_upload_bytes(quads));
  return set;
}

MappedSubLayer VertexBufferSet::map() { return MappedSubLayer(*this); }

std::span<const Vertex> VertexBufferSet::written() const {
  const std::size_t quads = std::min(next_quad_, capacity_);
  return {shadow_.data(), std::min(shadow_.size(), quads * kVerticesPerQuad)};
}

MappedSubLayer::MappedSubLayer(VertexBufferSet& set)
    : buffer_(&set.current_buffer()), next_quad_(&set.next_quad_), capacity_(set.capacity_) {
  const std::span<std::byte> mapping = buffer_->map();
  mapping_ = vertex_slice_mut(mapping, 0, mapping.size() / sizeof(Vertex));
  if (mapping_.size() < capacity_ * kVerticesPerQuad) {
    errors::panicf("vertex mapping of {} vertices holds fewer than {} quads", mapping_.size(), capacity_);
  }
  set.shadow_.resize(capacity_ * kVerticesPerQuad);
  vertices_ = set.shadow_;
}

MappedSubLayer::~MappedSubLayer() {
  if (buffer_ == nullptr) return;
  const std::size_t quads = std::min(*next_quad_, capacity_);
  std::copy_n(vertices_.begin(), quads * kVerticesPerQuad, mapping_.begin());
  buffer_->unmap();
}

MappedSubLayer::MappedSubLayer(MappedSubLayer&& other) noexcept
    : buffer_(std::exchange(other.buffer_, nullptr)),
      mapping_(other.mapping_),
      vertices_(other.vertices_),
      next_quad_(other.next_quad_),
      capacity_(other.capacity_) {}

std::span<Vertex, kVerticesPerQuad> MappedSubLayer::allocate() {
  const std::size_t k = (*next_quad_)++;
  const std::size_t first = k < capacity_ ? k * kVerticesPerQuad : 0;
  const std::span<Vertex, kVerticesPerQuad> vertices(vertices_.data() + first, kVerticesPerQuad);
  for (Vertex& v : vertices) v.has_color = 0;
  return vertices;
}

void MappedSubLayer::append(const HeapQuad& quad) {
  const std::size_t k = (*next_quad_)++;
  if (k * kVerticesPerQuad + kVerticesPerQuad > capacity_ * kVerticesPerQuad) return;
  write_vertices(quad, std::span<Vertex, kVerticesPerQuad>(vertices_.data() + k * kVerticesPerQuad,
                                                           kVerticesPerQuad));
}

}  // namespace gui::render
