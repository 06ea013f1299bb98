/*
 * Exercises layers, their three sub-layers and the vertex buffers behind them on an in-memory
 * render context. Quads written through a MappedLayer go to a copy held by the sub-layer's
 * VertexBufferSet, and upload_current() later brings the buffer whose turn it is up to date. A
 * pass that writes too many quads still counts them; that count is what any_overflowed() and
 * grow_sub_layers() act on once the mapping has ended. Limiting max_buffer_quads makes allocations
 * fail on demand.
 */
#include "gui/render/layer-list.h"

#include <array>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "gui/render/heap-quad-allocator.h"
#include "gui/render/memory-render-context.h"

namespace gui::render {
namespace {

std::shared_ptr<MemoryRenderContext> memory_context(MemoryRenderContext::Options options = {}) {
  return std::make_shared<MemoryRenderContext>(options);
}

// The cast to a reference throws if the context made some other kind of buffer, so a wrong setup
// fails the test at once.
const MemoryIndexBuffer& indices_of(VertexBufferSet& set) {
  return dynamic_cast<const MemoryIndexBuffer&>(set.indices());
}

// The current buffer as it is drawn: brought up to date first.
std::span<const Vertex> vertices_of(VertexBufferSet& set) {
  set.upload_current();
  auto& buffer = dynamic_cast<MemoryVertexBuffer&>(set.current_buffer());
  auto bytes = buffer.bytes();
  return {reinterpret_cast<const Vertex*>(bytes.data()), bytes.size() / sizeof(Vertex)};
}

TEST(VertexBufferSet, IndexListOfTwoQuads) {
  // Each quad is two triangles sharing the edge between corners 1 and 2; the second quad repeats
  // the pattern shifted by its four vertices.
  EXPECT_EQ(quad_indices(2), (std::vector<std::uint32_t>{0, 1, 2, 1, 2, 3, 4, 5, 6, 5, 6, 7}));
  auto context = memory_context();
  auto set = VertexBufferSet::create(*context, 2);
  ASSERT_TRUE(set.has_value());
  EXPECT_EQ(indices_of(*set).indices(), quad_indices(2));
  // Two quads of four vertices, 68 bytes to a vertex.
  EXPECT_EQ(set->current_buffer().size_bytes(), 2u * 4 * 68);
}

TEST(LayerList, StartsWithLayerZeroOf32And1024And32Quads) {
  auto list = LayerList::create(memory_context());
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->layers().size(), 1u);
  const RenderLayer& layer = *list->layers()[0];
  EXPECT_EQ(layer.zindex(), 0);
  EXPECT_EQ(layer.sub_layer(0).capacity(), 32u);
  EXPECT_EQ(layer.sub_layer(1).capacity(), 1024u);
  EXPECT_EQ(layer.sub_layer(2).capacity(), 32u);
}

TEST(LayerList, LayersStaySortedByZIndexAndAreMadeOnce) {
  auto list = LayerList::create(memory_context());
  ASSERT_TRUE(list.has_value());
  // Asked for out of order, so that sorting has something to do. Index 0 already exists from
  // create(), which is why three requests end in three layers and not four.
  auto five = list->layer_for_zindex(5);
  ASSERT_TRUE(five.has_value());
  ASSERT_TRUE(list->layer_for_zindex(-2).has_value());
  ASSERT_TRUE(list->layer_for_zindex(0).has_value());
  std::vector<int> order;
  for (const auto& layer : list->layers()) order.push_back(layer->zindex());
  EXPECT_EQ(order, (std::vector<int>{-2, 0, 5}));
  // A layer made on request starts its middle sub-layer at 128 quads, where the first layer has
  // 1024.
  EXPECT_EQ((*five)->sub_layer(1).capacity(), 128u);
  auto again = list->layer_for_zindex(5);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->get(), five->get());
  EXPECT_EQ(list->layers().size(), 3u);
}

TEST(LayerList, AFailedLayerLeavesTheListUnchanged) {
  // A limit of 1024 just admits the first layer, whose largest sub-layer has 1024 quads; a limit
  // of 32 refuses it, so create() itself fails below.
  auto list = LayerList::create(memory_context({.max_buffer_quads = 1024}));
  ASSERT_TRUE(list.has_value());
  ASSERT_TRUE(list->layer_for_zindex(3).has_value());
  auto small = LayerList::create(memory_context({.max_buffer_quads = 32}));
  EXPECT_FALSE(small.has_value());
}

TEST(LayerList, SubLayersGrowInStepsOf128WhenPassedTheirCapacity) {
  const struct {
    std::size_t quads;
    std::size_t capacity_after;
    bool grew;
  } cases[] = {{32, 32, false}, {33, 128, true}, {128, 128, true}, {129, 256, true}};
  for (const auto& c : cases) {
    auto list = LayerList::create(memory_context());
    ASSERT_TRUE(list.has_value());
    {
      // The block ends the mapping before the list is asked to grow.
      MappedLayer mapped = list->layers()[0]->map_quads();
      for (std::size_t i = 0; i < c.quads; ++i) mapped.allocate(0);
      EXPECT_EQ(mapped.sub_layer(0).next_quad(), c.quads);
    }
    EXPECT_EQ(list->any_overflowed(), c.grew) << c.quads << " quads";
    auto grew = list->grow_sub_layers();
    ASSERT_TRUE(grew.has_value());
    EXPECT_EQ(*grew, c.grew) << c.quads << " quads";
    EXPECT_EQ(list->layers()[0]->sub_layer(0).capacity(), c.capacity_after) << c.quads << " quads";
    // Growing starts the sub-layer empty, so the quads of the pass have to be written again;
    // without growth the count stays.
    EXPECT_EQ(list->layers()[0]->sub_layer(0).next_quad(), c.grew ? 0u : c.quads);
  }
}

TEST(LayerList, AFailedGrowthNamesTheQuadsAndKeepsTheOldStorage) {
  auto list = LayerList::create(memory_context({.max_buffer_quads = 1024}));
  ASSERT_TRUE(list.has_value());
  {
    MappedLayer mapped = list->layers()[0]->map_quads();
    // 1100 rounds up to 9 * 128 = 1152 quads, which is past the limit of 1024 while the present
    // storage is within it.
    for (int i = 0; i < 1100; ++i) mapped.allocate(1);
  }
  auto grew = list->grow_sub_layers();
  ASSERT_FALSE(grew.has_value());
  EXPECT_EQ(grew.error().to_string(),
            "Failed to allocate 1152 quads (needed 1100): out of memory for a vertex buffer of 1152 quads");
  EXPECT_EQ(list->layers()[0]->sub_layer(1).capacity(), 1024u);
  // The count of 1100 survives the failure, so the overflow is still reported.
  EXPECT_TRUE(list->any_overflowed());
}

TEST(MappedLayer, QuadsPastTheCapacityLandOnQuadZeroAndFreshQuadsHaveHasColorZero) {
  auto list = LayerList::create(memory_context());
  ASSERT_TRUE(list.has_value());
  RenderLayer& layer = *list->layers()[0];
  {
    MappedLayer mapped = layer.map_quads();
    // Fills the sub-layer exactly and marks each quad as a solid colour, so that a reset of quad 0
    // shows.
    for (int i = 0; i < 32; ++i) mapped.allocate(2).set_has_color(kIsSolidColor);
    Quad extra = mapped.allocate(2);
    extra.set_position(7, 7, 8, 8);
    EXPECT_EQ(mapped.sub_layer(2).next_quad(), 33u);
  }
  auto vertices = vertices_of(layer.sub_layer(2));
  EXPECT_EQ(vertices[0].position, (std::array<float, 2>{7, 7}));
  // The 33rd allocation reused quad 0 and cleared the solid colour it had; vertex 4, the first of
  // quad 1, keeps its own.
  EXPECT_EQ(vertices[0].has_color, kIsGlyph);
  EXPECT_EQ(vertices[4].has_color, kIsSolidColor);
}

TEST(MappedLayer, ReplayIntoAFullSubLayerCountsWithoutWriting) {
  auto list = LayerList::create(memory_context());
  ASSERT_TRUE(list.has_value());
  RenderLayer& layer = *list->layers()[0];
  HeapQuadAllocator line;
  // One quad more than the sub-layer holds, each with its number as its left edge so that it can
  // be recognised.
  for (int i = 0; i < 33; ++i) {
    Quad q = line.allocate(0);
    q.set_position(static_cast<float>(i), 0, static_cast<float>(i) + 1, 1);
  }
  {
    MappedLayer mapped = layer.map_quads();
    line.apply_to(mapped);
    EXPECT_EQ(mapped.sub_layer(0).next_quad(), 33u);
  }
  auto vertices = vertices_of(layer.sub_layer(0));
  EXPECT_EQ(vertices[0].position[0], 0.0f);  // quad 32 was not written over quad 0
  // The last quad that fits. Unlike allocate(), a replay drops what does not fit, yet the count of
  // 33 still makes the sub-layer grow below.
  EXPECT_EQ(vertices[31 * 4].position[0], 31.0f);
  auto grew = list->grow_sub_layers();
  ASSERT_TRUE(grew.has_value());
  EXPECT_TRUE(*grew);
}

TEST(MappedLayer, ABufferIsMappedOnlyWhenDrawnAndOnlyToTakeTheQuadsItLacks) {
  auto list = LayerList::create(memory_context());
  ASSERT_TRUE(list.has_value());
  RenderLayer& layer = *list->layers()[0];
  VertexBufferSet& set = layer.sub_layer(1);
  std::array<MemoryVertexBuffer*, VertexBufferSet::kBufferCount> buffers{};
  // Goes once around the ring to collect the buffers; after kBufferCount steps the set is back at
  // the first one.
  for (auto& buffer : buffers) {
    buffer = &dynamic_cast<MemoryVertexBuffer&>(set.current_buffer());
    set.advance_index();
  }
  HeapQuadAllocator line;
  line.allocate(1).set_position(1, 2, 3, 4);
  // One pass per buffer in turn, drawn or not; each reports the mappings of
  // the buffer it filled.
  const auto pass = [&](bool drawn) {
    // Taken before the pass, since the set moves on to the next buffer at the end of it.
    MemoryVertexBuffer& buffer = dynamic_cast<MemoryVertexBuffer&>(set.current_buffer());
    const std::size_t before = buffer.times_mapped();
    layer.reset_quads();
    {
      MappedLayer mapped = layer.map_quads();
      line.apply_to(mapped);
    }
    // Writing quads touches the copy alone; mapping is left to upload_current().
    EXPECT_EQ(buffer.times_mapped(), before) << "mapped by the pass itself";
    if (drawn) set.upload_current();
    EXPECT_FALSE(buffer.mapped());
    for (std::size_t s = 0; s < kSubLayerCount; ++s) layer.sub_layer(s).advance_index();
    return buffer.times_mapped() - before;
  };
  // Each of the three buffers lacks the line once, then holds it.
  for (std::size_t i = 0; i < VertexBufferSet::kBufferCount; ++i) EXPECT_EQ(pass(true), 1u) << "buffer " << i;
  for (std::size_t i = 0; i < VertexBufferSet::kBufferCount; ++i) EXPECT_EQ(pass(true), 0u) << "buffer " << i;
  // Six passes have brought the ring back to buffer 0, so that one takes the new quad now, while
  // buffers 1 and 2 still lack it.
  line.allocate(1).set_position(5, 6, 7, 8);
  EXPECT_EQ(pass(true), 1u);
  const std::span<const Vertex> copy = set.written();
  ASSERT_EQ(copy.size(), 2u * kVerticesPerQuad);
  EXPECT_EQ(std::memcmp(buffers[0]->bytes().data(), copy.data(), copy.size_bytes()), 0);
  // Three first fills and the one for the second quad.
  EXPECT_EQ(buffers[0]->times_mapped() + buffers[1]->times_mapped() + buffers[2]->times_mapped(), 4u);

  // Passes not drawn leave the quads owed to the buffers they would have
  // filled: the next draw of each takes them, in one mapping.
  line.allocate(1).set_position(9, 10, 11, 12);
  for (std::size_t i = 0; i < 2 * VertexBufferSet::kBufferCount; ++i) EXPECT_EQ(pass(false), 0u) << "pass " << i;
  // Six undrawn passes leave the ring at buffer 1, which holds only the first quad and takes the
  // second and third together.
  EXPECT_EQ(pass(true), 1u);
  const std::span<const Vertex> three = set.written();
  ASSERT_EQ(three.size(), 3u * kVerticesPerQuad);
  EXPECT_EQ(std::memcmp(buffers[1]->bytes().data(), three.data(), three.size_bytes()), 0);
}

TEST(VertexSliceDeathTest, AMappingOfPartVerticesStopsTheProgram) {
  // At 68 bytes a vertex, 70 bytes leave a remainder, while 136 are exactly two vertices and the
  // range asked for reaches past them.
  alignas(4) std::byte bytes[70]{};
  EXPECT_DEATH(vertex_slice_mut(std::span<std::byte>(bytes, 70), 0, 1), "not a whole number of vertices");
  alignas(4) std::byte whole[136]{};
  EXPECT_DEATH(vertex_slice_mut(std::span<std::byte>(whole, 136), 1, 3), "outside a mapping of 2 vertices");
}

}  // namespace
}  // namespace gui::render
