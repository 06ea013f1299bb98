#pragma once

// A render context whose buffers and atlas live in main memory: for
// rendering without a GPU (tests, benchmarks, offscreen glyph work). Its
// vertex buffers count their mappings so callers can see the rotation.

#include <cstdint>
#include <optional>
#include <vector>

#include "gui/render/render-context.h"

namespace gui::render {

class MemoryVertexBuffer final : public GpuVertexBuffer {
 public:
  explicit MemoryVertexBuffer(std::size_t bytes) : bytes_(bytes) {}
  std::span<std::byte> map() override;
  void unmap() override { mapped_ = false; }
  std::size_t size_bytes() const override { return bytes_.size(); }
  std::span<const std::byte> bytes() const { return bytes_; }
  bool mapped() const { return mapped_; }
  std::size_t times_mapped() const { return times_mapped_; }

 private:
  std::vector<std::byte> bytes_;
  bool mapped_ = false;
  std::size_t times_mapped_ = 0;
};

class MemoryIndexBuffer final : public GpuIndexBuffer {
 public:
  explicit MemoryIndexBuffer(std::vector<std::uint32_t> indices) : indices_(std::move(indices)) {}
  std::size_t index_count() const override { return indices_.size(); }
  const std::vector<std::uint32_t>& indices() const { return indices_; }

 private:
  std::vector<std::uint32_t> indices_;
};

class MemoryRenderContext final : public RenderContext {
 public:
  struct Options {
    // The largest atlas side; none is unbounded.
    std::optional<std::size_t> max_texture_size = std::nullopt;
    // Buffer creation fails once this many quads would be held in one buffer.
    std::optional<std::size_t> max_buffer_quads = std::nullopt;
  };

  MemoryRenderContext() = default;
  explicit MemoryRenderContext(Options options) : options_(options) {}

  BackendKind kind() const override { return BackendKind::Memory; }
  errors::Result<std::unique_ptr<GpuVertexBuffer>> vertex_buffer(std::size_t quads) override;
  errors::Result<std::unique_ptr<GpuIndexBuffer>> index_buffer(
      std::span<const std::uint32_t> indices) override;
  errors::Result<std::shared_ptr<window::bitmaps::Texture2d>> new_atlas_texture(std::size_t side) override;
  std::size_t vertex_upload_bytes(std::size_t quads) const override;

 private:
  Options options_;
};

}  // namespace gui::render
