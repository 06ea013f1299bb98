/*
 * Carries quads from a paint pass to the GPU through a copy in memory. A MappedSubLayer writes
 * into that copy, and its destructor adds the written range to what each buffer is owed;
 * upload_current then pays the current buffer's debt for the quads drawn. The handle must
 * therefore be gone before upload_current runs, or its quads are not yet marked. reset_next_quad
 * comes after the upload, since the upload reads the pass's quad count, and it turns this pass's
 * runs into those the next pass is matched against.
 */
#include "gui/render/vertex-buffer-set.h"

#include <algorithm>
#include <cstring>

#include "errors/panic.h"
#include "gui/render/log-targets.h"
#include "gui/render/quad.h"
#include "logging/log.h"

namespace gui::render {

// Two triangles per quad that share the edge between its second and third vertex. Quad 1 starts at
// vertex 4 and gives 4, 5, 6, 5, 6, 7.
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
  // Testing start against end first keeps the subtraction below from wrapping. An empty range is
  // allowed, even one at the very end.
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

void VertexBufferSet::reset_next_quad() {
  // A pass that overflowed wrote its excess over quad 0: forget every run.
  if (next_quad_ > capacity_) {
    runs_.clear();
    previous_runs_.clear();
  } else {
    previous_runs_.swap(runs_);
    runs_.clear();
  }
  // The search position in the previous runs only moves forward during a pass, so each pass has to
  // start it at the front again.
  previous_seen_ = 0;
  next_quad_ = 0;
}

std::span<const Vertex> VertexBufferSet::written() const {
  const std::size_t quads = std::min(next_quad_, capacity_);
  // The copy is empty until the first map(), so its own size limits the result as well as the
  // count.
  return {shadow_.data(), std::min(shadow_.size(), quads * kVerticesPerQuad)};
}

MappedSubLayer::MappedSubLayer(VertexBufferSet& set)
    : buffer_(&set.current_buffer()), set_(&set), next_quad_(&set.next_quad_), capacity_(set.capacity_) {
  // The capacity is the same at each map(), so after the first one this changes nothing and the
  // old quads stay in place, which append_run relies on. The handle points into the set, so the
  // set must not move while the handle lives.
  set.shadow_.resize(capacity_ * kVerticesPerQuad);
  vertices_ = set.shadow_;
}

MappedSubLayer::~MappedSubLayer() {
  // A handle that was moved from has no buffer and reports nothing; its successor reports the
  // range.
  if (buffer_ == nullptr) return;
  // True when nothing was written, for example when each run was found already in place.
  if (first_written_ >= end_written_) return;
  for (auto& stale : set_->stale_) {
    // An empty range is replaced, not joined: joining {0, 0} with quads 5..8 would give 0..8
    // instead of 5..8.
    if (stale.first >= stale.end) {
      stale = {first_written_, end_written_};
    } else {
      // One range covers both, gap included: 2..4 and 7..9 become 2..9. The gap costs extra
      // copying but holds valid quads of the copy.
      stale = {std::min(stale.first, first_written_), std::max(stale.end, end_written_)};
    }
  }
}

void VertexBufferSet::upload_current() {
  const std::size_t quads = std::min(next_quad_, capacity_);
  // The current buffer takes what it lacks of the quads drawn; what lies
  // past them stays owed.
  auto& stale = stale_[index_];
  // With quads 3..10 owed and 6 drawn, 3..6 are copied now and 6..10 stay owed.
  const std::size_t first = std::min(stale.first, quads);
  const std::size_t end = std::min(stale.end, quads);
  // A buffer that lacks nothing of it is not even mapped: mapping costs a
  // driver call and may wait for the GPU, on every sub-layer of every frame.
  if (first >= end) {
    if (stale.end <= quads) {
      stale = {};
    } else {
      stale.first = std::max(stale.first, quads);
    }
    return;
  }
  GpuVertexBuffer& buffer = current_buffer();
  const std::span<std::byte> bytes = buffer.map();
  const std::span<Vertex> mapping = vertex_slice_mut(bytes, 0, bytes.size() / sizeof(Vertex));
  if (mapping.size() < capacity_ * kVerticesPerQuad) {
    errors::panicf("vertex mapping of {} vertices holds fewer than {} quads", mapping.size(), capacity_);
  }
  std::copy(shadow_.begin() + static_cast<std::ptrdiff_t>(first * kVerticesPerQuad),
            shadow_.begin() + static_cast<std::ptrdiff_t>(end * kVerticesPerQuad),
            mapping.begin() + static_cast<std::ptrdiff_t>(first * kVerticesPerQuad));
  buffer.unmap();
  if (!buffer.kept_mapping()) {
    // Without a kept mapping the contents are not counted on next time, so the whole capacity is
    // owed again.
    stale = {0, capacity_};
  } else if (stale.end <= quads) {
    stale = {};
  } else {
    stale.first = std::max(stale.first, quads);
  }
}

MappedSubLayer::MappedSubLayer(MappedSubLayer&& other) noexcept
    : buffer_(std::exchange(other.buffer_, nullptr)),
      vertices_(other.vertices_),
      set_(other.set_),
      next_quad_(other.next_quad_),
      capacity_(other.capacity_),
      first_written_(other.first_written_),
      end_written_(other.end_written_) {}

std::span<Vertex, kVerticesPerQuad> MappedSubLayer::allocate() {
  const std::size_t k = (*next_quad_)++;
  const std::size_t first = k < capacity_ ? k * kVerticesPerQuad : 0;
  written_at(first / kVerticesPerQuad);
  const std::span<Vertex, kVerticesPerQuad> vertices(vertices_.data() + first, kVerticesPerQuad);
  // Only has_color is reset; the other fields keep what an earlier pass left there, so the caller
  // has to set those it needs.
  for (Vertex& v : vertices) v.has_color = 0;
  return vertices;
}

void MappedSubLayer::append(const HeapQuad& quad) {
  const std::size_t k = (*next_quad_)++;
  // Unlike allocate(), a quad past the capacity leaves the copy untouched, so quad 0 survives.
  if (k * kVerticesPerQuad + kVerticesPerQuad > capacity_ * kVerticesPerQuad) return;
  written_at(k);
  write_vertices(quad, std::span<Vertex, kVerticesPerQuad>(vertices_.data() + k * kVerticesPerQuad,
                                                           kVerticesPerQuad));
}

void MappedSubLayer::append_run(const std::deque<HeapQuad>& quads, std::uint64_t serial) {
  const std::size_t start = *next_quad_;
  const std::size_t count = quads.size();
  // A run must fit whole to be remembered. With capacity 100, start 98 and 5 quads, two are
  // written, five are counted and no run is recorded.
  const bool fits = start + count <= capacity_;
  const VertexBufferSet::Run run{serial, start, count};
  if (serial != 0 && fits) {
    // Quads are handed out in increasing order within a pass, so nothing of
    // this pass has touched the copy from `start` on: a run the last pass
    // left there is still there.
    const auto& previous = set_->previous_runs_;
    // Both lists are in order of start, so one forward walk over the previous runs serves the
    // whole pass.
    std::size_t& seen = set_->previous_seen_;
    while (seen < previous.size() && previous[seen].start < start) ++seen;
    if (seen < previous.size() && previous[seen] == run) {
      *next_quad_ += count;
      // The run is recorded again so that the next pass can match it too. Nothing is marked as
      // written, so no buffer is owed these quads.
      set_->runs_.push_back(run);
      ++seen;
      return;
    }
  }
  for (const HeapQuad& quad : quads) append(quad);
  if (serial != 0 && fits) set_->runs_.push_back(run);
}

}  // namespace gui::render
