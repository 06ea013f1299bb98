#pragma once

// The GPU storage of one sub-layer: three vertex buffers used in turn, one
// per frame, so that a buffer is written again only three frames after it
// was drawn, and one index buffer shared by the three. `next_quad` counts
// the quads handed out since the last reset and may pass the capacity: the
// excess tells how far the sub-layer must grow, and the pass is repeated
// after growth. Quads are written to a copy in memory and reach the GPU
// buffer only when it is about to be drawn (`upload_current`): a frame sent
// as pixels remembered from before draws nothing, and its quads wait for the
// next draw of that buffer. The copy stays readable (`written`), so that a
// frame can be compared with the one before. The copy also remembers where
// each replayed run of recorded quads went, so that a run replayed at the same
// place on the next frame is not written again, and each buffer receives only
// the quads that changed since it was last filled: an unchanged line costs no
// vertex writes.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "errors/error.h"
#include "gui/render/render-context.h"
#include "gui/render/vertex.h"

namespace gui::render {

// v, v+1, v+2, v+1, v+2, v+3 for the quad whose first vertex is v.
std::vector<std::uint32_t> quad_indices(std::size_t quads);

// Vertices [start, end) of a mapping. A mapping that is not 4-byte aligned
// or not a whole number of vertices, or a range outside it, stops the
// program.
std::span<Vertex> vertex_slice_mut(std::span<std::byte> mapping, std::size_t start, std::size_t end);

class MappedSubLayer;

class VertexBufferSet {
 public:
  static constexpr std::size_t kBufferCount = 3;

  static errors::Result<VertexBufferSet> create(RenderContext& context, std::size_t quads);

  MappedSubLayer map();

  std::size_t capacity() const { return capacity_; }
  std::size_t next_quad() const { return next_quad_; }
  // Starts the next pass; the runs of this one are what the copy then holds.
  void reset_next_quad();
  std::size_t index() const { return index_; }
  // After this sub-layer's draw step, drawn or skipped.
  void advance_index() { index_ = (index_ + 1) % kBufferCount; }
  bool overflowed() const { return next_quad_ > capacity_; }

  GpuVertexBuffer& current_buffer() { return *bufs_[index_]; }
  // Gives the current buffer what it lacks of the quads of the last pass,
  // mapping it only when it lacks any; call before drawing it.
  void upload_current();
  GpuIndexBuffer& indices() { return *indices_; }
  // The vertices of the quads written since the last reset that fit.
  std::span<const Vertex> written() const;

 private:
  friend class MappedSubLayer;
  VertexBufferSet() = default;

  std::unique_ptr<GpuIndexBuffer> indices_;
  std::array<std::unique_ptr<GpuVertexBuffer>, kBufferCount> bufs_;
  std::size_t index_ = 0;
  std::size_t capacity_ = 0;
  std::size_t next_quad_ = 0;
  std::vector<Vertex> shadow_;

  // A run of recorded quads written to the copy at `start`.
  struct Run {
    std::uint64_t serial;
    std::size_t start;
    std::size_t count;
    friend bool operator==(const Run&, const Run&) = default;
  };
  // The runs of the last finished pass in quad order, which the copy still
  // holds, with how far this pass has looked in them; the runs of this pass.
  std::vector<Run> previous_runs_;
  std::size_t previous_seen_ = 0;
  std::vector<Run> runs_;

  // Quads [first, end) of the copy that a buffer may not hold yet.
  struct Stale {
    std::size_t first = 0;
    std::size_t end = 0;
  };
  std::array<Stale, kBufferCount> stale_{};
};

// One sub-layer written for one paint pass: quads go to the set's copy, and
// when the handle goes every buffer of the set is told which of them it
// lacks.
class MappedSubLayer {
 public:
  explicit MappedSubLayer(VertexBufferSet& set);
  ~MappedSubLayer();
  MappedSubLayer(MappedSubLayer&& other) noexcept;
  MappedSubLayer(const MappedSubLayer&) = delete;
  MappedSubLayer& operator=(const MappedSubLayer&) = delete;
  MappedSubLayer& operator=(MappedSubLayer&&) = delete;

  // The quad at next_quad, or quad 0 once the capacity is used up; has_color
  // is set to 0.
  std::span<Vertex, kVerticesPerQuad> allocate();
  // Writes the recorded quad at next_quad when it fits; counts it either way.
  void append(const struct HeapQuad& quad);
  // Appends recorded quads whose content `serial` names (0: unnamed): when
  // the last pass wrote the same run at the same place, the copy holds it
  // already and only the count moves on.
  void append_run(const std::deque<HeapQuad>& quads, std::uint64_t serial);

  std::size_t next_quad() const { return *next_quad_; }
  std::size_t capacity() const { return capacity_; }

 private:
  GpuVertexBuffer* buffer_;
  // The set's copy in memory, where the quads are written.
  std::span<Vertex> vertices_;
  void written_at(std::size_t quad) {
    first_written_ = std::min(first_written_, quad);
    end_written_ = std::max(end_written_, quad + 1);
  }

  VertexBufferSet* set_;
  std::size_t* next_quad_;
  std::size_t capacity_;
  // The quads of the copy this pass wrote lie within [first, end).
  std::size_t first_written_ = SIZE_MAX;
  std::size_t end_written_ = 0;
};

}  // namespace gui::render
