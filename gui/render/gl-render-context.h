#pragma once

// The OpenGL form of the render context: vertex buffers mapped once per
// frame for writing, index buffers of 32-bit indices, and the glyph atlas as
// an sRGB RGBA texture checked against the GPU's largest side. The window's
// GL context must be current on the calling (GUI) thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gui/render/gl-objects.h"
#include "gui/render/render-context.h"
#include "window/egl/gl-context.h"

namespace gui::render {

class GlVertexBuffer final : public GpuVertexBuffer {
 public:
  explicit GlVertexBuffer(std::size_t bytes);
  std::span<std::byte> map() override;
  void unmap() override;
  bool kept_mapping() const override { return kept_; }
  std::size_t size_bytes() const override { return bytes_; }
  GLuint id() const { return buffer_.id(); }

 private:
  gl::Buffer buffer_;
  std::size_t bytes_;
  bool mapped_ = false;
  bool kept_ = true;
  // Stands in for a mapping the driver refused, so that painting writes
  // somewhere harmless; that frame then shows the buffer's old contents.
  std::vector<std::byte> scratch_;
};

class GlIndexBuffer final : public GpuIndexBuffer {
 public:
  explicit GlIndexBuffer(std::span<const std::uint32_t> indices);
  std::size_t index_count() const override { return count_; }
  GLuint id() const { return buffer_.id(); }

 private:
  gl::Buffer buffer_;
  std::size_t count_;
};

// The atlas texture: 8-bit sRGB RGBA, sampled as linear light. Reading back
// is not offered.
class OpenGlAtlasTexture final : public window::bitmaps::Texture2d {
 public:
  explicit OpenGlAtlasTexture(std::uint32_t side);
  void write(window::bitmaps::PixelRect rect, const window::bitmaps::BitmapImage& image) override;
  // Stops the program with "not implemented".
  void read(window::bitmaps::PixelRect rect, window::bitmaps::BitmapImage& image) override;
  std::uint32_t width() const override { return side_; }
  std::uint32_t height() const override { return side_; }
  GLuint id() const { return texture_.id(); }
  // How many times texels were written: drawn pixels stay the same only while it does.
  std::uint64_t writes() const { return writes_; }

 private:
  gl::Texture texture_;
  std::uint64_t writes_ = 0;
  std::uint32_t side_;
};

struct GlRenderContextOptions {
  // Replaces the GPU's GL_MAX_TEXTURE_SIZE (tests of atlas growth).
  std::optional<std::int32_t> max_texture_size = std::nullopt;
};

class GlRenderContext final : public RenderContext {
 public:
  using Options = GlRenderContextOptions;

  explicit GlRenderContext(std::shared_ptr<const window::egl::GlContext> context, Options options = {})
      : context_(std::move(context)), options_(options) {}

  BackendKind kind() const override { return BackendKind::OpenGl; }
  errors::Result<std::unique_ptr<GpuVertexBuffer>> vertex_buffer(std::size_t quads) override;
  errors::Result<std::unique_ptr<GpuIndexBuffer>> index_buffer(
      std::span<const std::uint32_t> indices) override;
  errors::Result<std::shared_ptr<window::bitmaps::Texture2d>> new_atlas_texture(std::size_t side) override;
  std::size_t vertex_upload_bytes(std::size_t quads) const override;

  // The driver's GL_MAX_TEXTURE_SIZE, or the injected one.
  std::int32_t max_texture_size() const;
  const std::shared_ptr<const window::egl::GlContext>& gl_context() const { return context_; }

 private:
  std::shared_ptr<const window::egl::GlContext> context_;
  Options options_;
};

}  // namespace gui::render
