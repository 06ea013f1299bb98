/*
 * Creates vertex buffers, index buffers and atlas textures through OpenGL and returns them as the
 * renderer's general types. The constructors cannot report failure, so each factory method of
 * GlRenderContext drains the error queue after constructing and drops the new object if anything
 * was raised. Vertices are written between map() and unmap(), and kept_ records whether they
 * reached the buffer. Methods that work on an object bind it first, which changes the bindings of
 * the current context.
 */
#include "gui/render/gl-render-context.h"

#include "errors/panic.h"
#include "gui/render/log-targets.h"
#include "gui/render/vertex.h"
#include "logging/log.h"

namespace gui::render {

GlVertexBuffer::GlVertexBuffer(std::size_t bytes) : buffer_(gl::make_buffer()), bytes_(bytes) {
  const std::vector<std::byte> zeroes(bytes);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), zeroes.data(), GL_DYNAMIC_DRAW);
}

std::span<std::byte> GlVertexBuffer::map() {
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
  // No invalidate flag is given, so bytes the caller leaves unwritten keep their earlier values.
  void* data = glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes_), GL_MAP_WRITE_BIT);
  if (data == nullptr) {
    logging::error(kRenderTarget, "mapping a vertex buffer of {} bytes failed: {}", bytes_,
                   gl::take_errors());
    // The caller still gets bytes_ writable bytes, but in ordinary memory that is not uploaded.
    // mapped_ stays false, so the unmap() that follows returns early and leaves kept_ false.
    scratch_.assign(bytes_, std::byte{0});
    kept_ = false;
    return scratch_;
  }
  mapped_ = true;
  return {static_cast<std::byte*>(data), bytes_};
}

void GlVertexBuffer::unmap() {
  if (!mapped_) return;
  mapped_ = false;
  // Another buffer may have been bound since map(), and glUnmapBuffer acts on whichever is bound.
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
  // False when the store was lost while mapped (a mode change).
  kept_ = glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
}

GlIndexBuffer::GlIndexBuffer(std::span<const std::uint32_t> indices)
    : buffer_(gl::make_buffer()), count_(indices.size()) {
  // Filled through the copy target: element-array bindings belong to a
  // vertex array object, and none is bound here.
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_.id());
  // The upload is sized in bytes while count_ is in indices: 6 indices are 24 bytes.
  glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

OpenGlAtlasTexture::OpenGlAtlasTexture(std::uint32_t side) : texture_(gl::make_texture()), side_(side) {
  glBindTexture(GL_TEXTURE_2D, texture_.id());
  // Only level 0 is ever given storage. With the default minifying filter, which uses mipmaps, the
  // texture would be incomplete, so the level limit and the filters are set here.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Sampling this format converts the colours from sRGB to linear and leaves alpha as it is. The
  // null pointer allocates storage with undefined contents, so a region means nothing until
  // write() fills it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, static_cast<GLsizei>(side), static_cast<GLsizei>(side), 0,
               GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

void OpenGlAtlasTexture::write(window::bitmaps::PixelRect rect, const window::bitmaps::BitmapImage& image) {
  const auto [width, height] = image.image_dimensions();
  // The count grows with each write, so a reader can notice changed contents without comparing
  // pixels.
  ++writes_;
  glBindTexture(GL_TEXTURE_2D, texture_.id());
  // Alignment is state of the whole context, so it is set again here. Rows of 4-byte pixels are
  // multiples of 4 at any width and need no padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Only the origin comes from rect; the size is the image's own.
  glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(rect.x), static_cast<GLint>(rect.y),
                  static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                  image.pixel_data());
}

void OpenGlAtlasTexture::read(window::bitmaps::PixelRect, window::bitmaps::BitmapImage&) {
  errors::panic("not implemented");
}

errors::Result<std::unique_ptr<GpuVertexBuffer>> GlRenderContext::vertex_buffer(std::size_t quads) {
  // This must stay the same product as in vertex_upload_bytes, or the reported upload would differ
  // from the buffer's size.
  auto buffer = std::make_unique<GlVertexBuffer>(quads * kVerticesPerQuad * sizeof(Vertex));
  if (const std::string errors = gl::take_errors(); !errors.empty()) {
    return errors::failf("creating a vertex buffer of {} quads: {}", quads, errors);
  }
  return buffer;
}

errors::Result<std::unique_ptr<GpuIndexBuffer>> GlRenderContext::index_buffer(
    std::span<const std::uint32_t> indices) {
  auto buffer = std::make_unique<GlIndexBuffer>(indices);
  if (const std::string errors = gl::take_errors(); !errors.empty()) {
    return errors::failf("creating an index buffer of {} indices: {}", indices.size(), errors);
  }
  return buffer;
}

std::int32_t GlRenderContext::max_texture_size() const {
  // A configured limit wins without asking OpenGL.
  if (options_.max_texture_size) return *options_.max_texture_size;
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  return size;
}

errors::Result<std::shared_ptr<window::bitmaps::Texture2d>> GlRenderContext::new_atlas_texture(
    std::size_t side) {
  const std::int32_t max = max_texture_size();
  // Checked before the cast below, where -1 would become the largest size_t and let every side
  // through.
  if (max < 0) {
    return errors::failf("the maximum texture size {} cannot be represented as an unsigned size", max);
  }
  // A side equal to the limit passes: with a limit of 4096, 4096 is accepted and 8192 refused
  // before any object is made.
  if (side > static_cast<std::size_t>(max)) {
    return errors::failf("Cannot use a texture of size {} as it is larger than the max {} supported by your GPU",
                         side, max);
  }
  auto texture = std::make_shared<OpenGlAtlasTexture>(static_cast<std::uint32_t>(side));
  if (const std::string errors = gl::take_errors(); !errors.empty()) {
    return errors::failf("creating an atlas texture of {}x{}: {}", side, side, errors);
  }
  return texture;
}

std::size_t GlRenderContext::vertex_upload_bytes(std::size_t quads) const {
  return quads * kVerticesPerQuad * sizeof(Vertex);
}

}  // namespace gui::render
