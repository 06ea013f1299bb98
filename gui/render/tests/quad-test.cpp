/*
 * Checks how a quad's values reach their destination. A Quad is one interface over two targets:
 * four mapped vertices, where a value is spread over the corners, or a HeapQuad, which records it
 * once for later replay. HeapQuadAllocator keeps such records by sub-layer and replays them into
 * another allocator, while write_vertices expands a single record into vertices.
 */
#include "gui/render/quad.h"

#include <memory>

#include <gtest/gtest.h>

#include "gui/render/heap-quad-allocator.h"
#include "gui/render/layer-list.h"
#include "gui/render/memory-render-context.h"
#include "metrics/capturing-recorder.h"

namespace gui::render {
namespace {

// The seed moves the position alone, which is enough to tell samples apart when the order of a
// replay is checked.
HeapQuad sample_quad(float seed) {
  HeapQuad q;
  q.position = {1 + seed, 2 + seed, 3 + seed, 4 + seed};
  q.fg_color = {0.1f, 0.2f, 0.3f, 0.4f};
  q.alt_color = {0.5f, 0.6f, 0.7f, 0.8f};
  q.texture = {0.25f, 0.75f, 0.125f, 0.5f};
  q.hsv = {1, 0.5f, 2};
  q.has_color = kIsColorEmoji;
  q.mix_value = 0.25f;
  return q;
}

TEST(Quad, CornersRunLeftTopRightTopLeftBottomRightBottom) {
  std::array<Vertex, 4> v{};
  Quad quad{std::span<Vertex, 4>(v)};
  quad.set_position(10, 20, 30, 40);
  // The arguments run left, right, top, bottom, unlike those of set_position, which run left, top,
  // right, bottom. Vertex 1, the right top corner, therefore gets (0.3, 0.2).
  quad.set_texture(0.1f, 0.3f, 0.2f, 0.4f);
  const std::array<float, 2> positions[] = {{10, 20}, {30, 20}, {10, 40}, {30, 40}};
  const std::array<float, 2> texes[] = {{0.1f, 0.2f}, {0.3f, 0.2f}, {0.1f, 0.4f}, {0.3f, 0.4f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i].position, positions[i]) << "vertex " << i;
    EXPECT_EQ(v[i].tex, texes[i]) << "vertex " << i;
  }
}

TEST(Quad, SettersWriteEveryVertexOrTheHeapQuad) {
  std::array<Vertex, 4> v{};
  Quad mapped{std::span<Vertex, 4>(v)};
  HeapQuad heap;
  Quad recorded{heap};
  // Both targets receive the same calls through the same type, so any difference between them lies
  // in the target.
  for (Quad* quad : {&mapped, &recorded}) {
    quad->set_colors({1, 0, 0, 1}, {0, 1, 0, 1}, 0.5f);
    // No transform is stored as the neutral {1, 1, 1}, not as zeros.
    quad->set_hsv(std::nullopt);
    quad->set_has_color(kIsGrayScale);
  }
  for (const Vertex& vertex : v) {
    EXPECT_EQ(vertex.fg_color, (LinearColor{1, 0, 0, 1}));
    EXPECT_EQ(vertex.alt_color, (LinearColor{0, 1, 0, 1}));
    EXPECT_EQ(vertex.mix_value, 0.5f);
    EXPECT_EQ(vertex.hsv, (HsvTransform{1, 1, 1}));
    EXPECT_EQ(vertex.has_color, kIsGrayScale);
  }
  EXPECT_EQ(heap.hsv, (HsvTransform{1, 1, 1}));
  EXPECT_EQ(heap.mix_value, 0.5f);

  // The foreground alone: mapped quads also reset alt colour and mix, heap quads keep them.
  mapped.set_fg_color({0, 0, 1, 1});
  recorded.set_fg_color({0, 0, 1, 1});
  // The mapped quad's alt colour takes on the new foreground, so mixing the two would change
  // nothing.
  EXPECT_EQ(v[3].alt_color, (LinearColor{0, 0, 1, 1}));
  EXPECT_EQ(v[3].mix_value, 0.0f);
  EXPECT_EQ(heap.alt_color, (LinearColor{0, 1, 0, 1}));
  EXPECT_EQ(heap.mix_value, 0.5f);
}

TEST(Quad, AReplayedHeapQuadKeepsTheCornerOrderForPositionAndTexture) {
  std::array<Vertex, 4> v{};
  write_vertices(sample_quad(0), std::span<Vertex, 4>(v));
  // position (1, 2, 3, 4) = left, top, right, bottom; texture (0.25, 0.75, 0.125, 0.5) = left, right, top, bottom
  EXPECT_EQ(v[1].position, (std::array<float, 2>{3, 2}));
  EXPECT_EQ(v[1].tex, (std::array<float, 2>{0.75f, 0.125f}));
  EXPECT_EQ(v[2].position, (std::array<float, 2>{1, 4}));
  EXPECT_EQ(v[2].tex, (std::array<float, 2>{0.25f, 0.5f}));
  for (const Vertex& vertex : v) {
    EXPECT_EQ(vertex.alt_color, (LinearColor{0.5f, 0.6f, 0.7f, 0.8f}));
    EXPECT_EQ(vertex.has_color, kIsColorEmoji);
    EXPECT_EQ(vertex.mix_value, 0.25f);
  }
}

TEST(HeapQuadAllocator, ReplayIntoAHeapCopiesEverySubLayerInOrderAndIsTimed) {
  auto recorder = std::make_shared<metrics::CapturingRecorder>();
  // In place before the replays, because their timings go to the recorder installed at that
  // moment.
  metrics::ScopedRecorder scope(recorder);
  HeapQuadAllocator source;
  // Sub-layer 2 is recorded first to show that quads are kept by sub-layer; within one, the order
  // of recording holds.
  source.append_recorded(2, sample_quad(20));
  source.append_recorded(0, sample_quad(0));
  source.append_recorded(0, sample_quad(1));
  HeapQuadAllocator target;
  source.apply_to(target);
  // A replay appends and leaves its source as it was: the second adds the same two quads to
  // sub-layer 0, giving four, with sample 0 again at index 2.
  source.apply_to(target);
  ASSERT_EQ(target.sub_layer(0).size(), 4u);
  EXPECT_EQ(target.sub_layer(0)[0], sample_quad(0));
  EXPECT_EQ(target.sub_layer(0)[1], sample_quad(1));
  EXPECT_EQ(target.sub_layer(0)[2], sample_quad(0));
  EXPECT_EQ(target.sub_layer(1).size(), 0u);
  ASSERT_EQ(target.sub_layer(2).size(), 2u);
  // One timing for each replay, not one for each quad or sub-layer.
  EXPECT_EQ(recorder->histogram_samples("quad_buffer_apply").size(), 2u);
}

TEST(HeapQuadAllocator, AllocatedQuadsStartAtZero) {
  HeapQuadAllocator heap;
  // The returned Quad writes straight into the stored record, so nothing has to be handed back.
  heap.allocate(1).set_has_color(kIsSolidColor);
  heap.allocate(1);
  EXPECT_EQ(heap.sub_layer(1)[0].has_color, kIsSolidColor);
  EXPECT_EQ(heap.sub_layer(1)[1], HeapQuad{});
}

TEST(QuadAllocatorDeathTest, ASubLayerAboveTwoStopsTheProgram) {
  HeapQuadAllocator heap;
  // Sub-layers are numbered 0 to 2, so 3 is the first index refused.
  EXPECT_DEATH(heap.allocate(3), "invalid sub-layer index 3");
}

}  // namespace
}  // namespace gui::render
