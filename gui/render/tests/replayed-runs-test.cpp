// Replaying recorded quads skips what a sub-layer's copy already holds from
// the last pass, and a buffer takes only what changed since it was filled,
// when it is drawn: every pass must still leave, in the copy and in the
// buffer drawn, exactly the vertices that writing each quad would have left.

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "gui/render/heap-quad-allocator.h"
#include "gui/render/memory-render-context.h"
#include "gui/render/render-layer.h"

namespace gui::render {
namespace {

HeapQuad numbered_quad(float n) {
  HeapQuad q;
  q.position = {n, n + 1, n + 2, n + 3};
  q.fg_color = {n / 100, 0.5f, 0.25f, 1};
  q.has_color = kIsGlyph;
  return q;
}

std::shared_ptr<RenderLayer> small_layer() {
  // 32, 12 and 32 quads: the middle sub-layer overflows now and then.
  auto layer = RenderLayer::create(std::make_shared<MemoryRenderContext>(), 12, 0);
  if (!layer) std::abort();
  return *layer;
}

std::vector<Vertex> buffer_vertices(VertexBufferSet& set) {
  auto& buffer = dynamic_cast<MemoryVertexBuffer&>(set.current_buffer());
  const auto bytes = buffer.bytes();
  const auto* first = reinterpret_cast<const Vertex*>(bytes.data());
  const std::size_t count = std::min(set.next_quad(), set.capacity()) * kVerticesPerQuad;
  return {first, first + count};
}

TEST(ReplayedRuns, EveryPassLeavesTheVerticesThatWritingEachQuadWould) {
  std::mt19937 random(95);
  const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  // Lines that are replayed, changed and replaced between passes.
  std::vector<HeapQuadAllocator> lines(6);
  float next = 0;
  const auto record = [&](HeapQuadAllocator& line) {
    line.append_recorded(static_cast<std::size_t>(pick(0, 2)), numbered_quad(next++));
  };
  for (auto& line : lines) {
    for (int i = pick(0, 4); i > 0; --i) record(line);
  }
  auto replayed = small_layer();
  auto written = small_layer();
  for (int pass = 0; pass < 400; ++pass) {
    replayed->reset_quads();
    written->reset_quads();
    {
      MappedLayer into_replayed = replayed->map_quads();
      MappedLayer into_written = written->map_quads();
      for (int step = pick(0, 8); step > 0; --step) {
        const int what = pick(0, 9);
        if (what == 0) {
          // A quad of the pass's own, such as a background.
          const auto sub_layer = static_cast<std::size_t>(pick(0, 2));
          const HeapQuad quad = numbered_quad(next++);
          into_replayed.allocate(sub_layer).set_position(quad.position[0], quad.position[1],
                                                         quad.position[2], quad.position[3]);
          into_written.allocate(sub_layer).set_position(quad.position[0], quad.position[1],
                                                        quad.position[2], quad.position[3]);
          continue;
        }
        HeapQuadAllocator& line = lines[static_cast<std::size_t>(pick(0, 5))];
        if (what == 1) record(line);
        if (what == 2) line = HeapQuadAllocator();
        line.apply_to(into_replayed);
        for (std::size_t s = 0; s < kSubLayerCount; ++s) {
          for (const HeapQuad& quad : line.sub_layer(s)) into_written.append_recorded(s, quad);
        }
      }
    }
    // A frame sent as remembered pixels draws none of its buffers.
    const bool drawn = pick(0, 3) != 0;
    for (std::size_t s = 0; s < kSubLayerCount; ++s) {
      VertexBufferSet& a = replayed->sub_layer(s);
      VertexBufferSet& b = written->sub_layer(s);
      ASSERT_EQ(a.next_quad(), b.next_quad()) << "pass " << pass << ", sub-layer " << s;
      const auto copy_a = a.written();
      const auto copy_b = b.written();
      ASSERT_TRUE(std::equal(copy_a.begin(), copy_a.end(), copy_b.begin(), copy_b.end(),
                             [](const Vertex& x, const Vertex& y) {
                               return std::memcmp(&x, &y, sizeof(Vertex)) == 0;
                             }))
          << "pass " << pass << ", sub-layer " << s;
      // Each of the three buffers, filled in turn when it is drawn, gets
      // what it lacks, however many passes went by undrawn.
      if (!drawn) {
        a.advance_index();
        b.advance_index();
        continue;
      }
      for (VertexBufferSet* set : {&a, &b}) {
        set->upload_current();
        const auto gpu = buffer_vertices(*set);
        ASSERT_EQ(gpu.size(), copy_b.size());
        // An empty sub-layer has no data pointer, which memcmp may not take.
        ASSERT_TRUE(gpu.empty() || std::memcmp(gpu.data(), copy_b.data(), gpu.size() * sizeof(Vertex)) == 0)
            << "pass " << pass << ", sub-layer " << s << ", buffer " << set->index();
      }
      a.advance_index();
      b.advance_index();
    }
  }
}

}  // namespace
}  // namespace gui::render
