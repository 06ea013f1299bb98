#pragma once

// What the quad storage needs of a GPU back end: vertex buffers that can be
// mapped for writing, and index buffers made from an index list. The OpenGL
// context, the WebGPU state and an in-memory context (tests, benchmarks,
// offscreen work) implement it; the atlas texture comes from the same place.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "errors/error.h"
#include "window/bitmaps/texture.h"

namespace gui::render {

class GpuVertexBuffer {
 public:
  virtual ~GpuVertexBuffer() = default;
  // The whole buffer for writing, until unmap. Bytes the caller does not
  // write keep what they held.
  virtual std::span<std::byte> map() = 0;
  // After unmap: whether the bytes written in the mapping reached the buffer;
  // false when mapping failed or the driver lost them, and the buffer may
  // hold older bytes.
  virtual bool kept_mapping() const { return true; }
  virtual void unmap() = 0;
  virtual std::size_t size_bytes() const = 0;
};

class GpuIndexBuffer {
 public:
  virtual ~GpuIndexBuffer() = default;
  virtual std::size_t index_count() const = 0;
};

enum class BackendKind { OpenGl, WebGpu, Memory };

class RenderContext {
 public:
  virtual ~RenderContext() = default;
  virtual BackendKind kind() const = 0;
  // Room for `quads` quads, zeroed.
  virtual errors::Result<std::unique_ptr<GpuVertexBuffer>> vertex_buffer(std::size_t quads) = 0;
  virtual errors::Result<std::unique_ptr<GpuIndexBuffer>> index_buffer(
      std::span<const std::uint32_t> indices) = 0;
  // A square sRGB RGBA texture for the glyph atlas; fails when the GPU
  // cannot hold that side.
  virtual errors::Result<std::shared_ptr<window::bitmaps::Texture2d>> new_atlas_texture(
      std::size_t side) = 0;
  // Bytes of vertex data built on the CPU for a buffer of `quads` quads
  // (the trace log of buffer creation); 0 where the buffer comes zeroed.
  virtual std::size_t vertex_upload_bytes(std::size_t quads) const = 0;
};

}  // namespace gui::render
