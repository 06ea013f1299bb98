#pragma once

// A 2D texture of an OpenGL context that the glyph atlas writes into: RGBA
// with 8 bits a channel, written a rectangle at a time from bitmaps whose
// bytes are R, G, B, A in memory. Reading back is not offered. The texture
// is made and written with the context current, on the GUI thread.

#include <cstdint>
#include <memory>

#include "errors/error.h"
#include "window/bitmaps/texture.h"
#include "window/egl/gl-context.h"

namespace window::egl {

class GlTexture2d final : public bitmaps::Texture2d {
 public:
  // Fails when the context lacks one of the GL functions a texture needs.
  static errors::Result<std::unique_ptr<GlTexture2d>> create(
      std::shared_ptr<const GlContext> context, std::uint32_t width, std::uint32_t height);
  ~GlTexture2d() override;
  GlTexture2d(const GlTexture2d&) = delete;
  GlTexture2d& operator=(const GlTexture2d&) = delete;

  // The rectangle must have the image's size; another size is a
  // programming error and stops the program.
  void write(bitmaps::PixelRect rect, const bitmaps::BitmapImage& image) override;
  // Not offered: stops the program with "not implemented".
  void read(bitmaps::PixelRect rect, bitmaps::BitmapImage& image) override;
  std::uint32_t width() const override { return width_; }
  std::uint32_t height() const override { return height_; }
  std::uint32_t id() const { return id_; }

 private:
  struct Functions;
  GlTexture2d() = default;

  std::shared_ptr<const GlContext> context_;
  std::unique_ptr<Functions> gl_;
  std::uint32_t id_ = 0;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
};

}  // namespace window::egl
