/*
 * Backs vertex buffers, index buffers and the atlas with main memory, under optional limits that
 * make creation fail.
 */
#include "gui/render/memory-render-context.h"

#include "gui/render/vertex.h"

namespace gui::render {

std::span<std::byte> MemoryVertexBuffer::map() {
  mapped_ = true;
  ++times_mapped_;
  // The span points into the buffer's own storage, which is never resized, so what is written
  // stays there for bytes() to show after unmap.
  return bytes_;
}

errors::Result<std::unique_ptr<GpuVertexBuffer>> MemoryRenderContext::vertex_buffer(std::size_t quads) {
  // The limit itself is allowed: with 128 set, 128 quads succeed and 129 fail.
  if (options_.max_buffer_quads && quads > *options_.max_buffer_quads) {
    return errors::failf("out of memory for a vertex buffer of {} quads", quads);
  }
  return std::make_unique<MemoryVertexBuffer>(quads * kVerticesPerQuad * sizeof(Vertex));
}

errors::Result<std::unique_ptr<GpuIndexBuffer>> MemoryRenderContext::index_buffer(
    std::span<const std::uint32_t> indices) {
  return std::make_unique<MemoryIndexBuffer>(std::vector<std::uint32_t>(indices.begin(), indices.end()));
}

errors::Result<std::shared_ptr<window::bitmaps::Texture2d>> MemoryRenderContext::new_atlas_texture(
    std::size_t side) {
  if (options_.max_texture_size && side > *options_.max_texture_size) {
    return errors::failf("Cannot use a texture of size {} as it is larger than the max {} supported by your GPU",
                         side, *options_.max_texture_size);
  }
  return std::make_shared<window::bitmaps::ImageTexture>(side, side);
}

std::size_t MemoryRenderContext::vertex_upload_bytes(std::size_t quads) const {
  // Must stay the same product that vertex_buffer allocates.
  return quads * kVerticesPerQuad * sizeof(Vertex);
}

}  // namespace gui::render
